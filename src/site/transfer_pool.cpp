#include "site/transfer_pool.h"

#include "ftp/ftp.h"
#include "ftp/session_output.h"
#include "ftp/transfer_progress.h"
#include "site/local_replacement.h"

#include <chrono>
#include <climits>
#include <system_error>
#include <thread>

namespace {

// How often a drain looks at the stop flag, which nobody signals.
constexpr auto kStopPoll = std::chrono::milliseconds(100);

std::string Caption(const PoolTransfer& transfer, char separator) {
    const std::size_t cut = transfer.hostPath.find_last_of(separator);
    const std::string leaf =
        cut == std::string::npos ? transfer.hostPath : transfer.hostPath.substr(cut + 1);
    return (transfer.direction == PoolTransfer::Up ? ">>> " : "<<< ") + leaf;
}

} // namespace

// An extra session with its thread. Its log lines go to the pool, which hands them to the main
// session's log on the pool's own thread; its progress is not shown (several files move).
class TransferPool::Connection : public SessionOutput {
  public:
    Connection(TransferPool& pool, int number) : m_pool(pool), m_number(number) {}

    int Number() const { return m_number; }
    // The caption slot of this connection.
    std::size_t Slot() const { return static_cast<std::size_t>(m_number - 2); }

    int LineCount() const override { return 0; }
    void RemoveFirstLine() override {}
    void AppendLine(const std::string& line) override {
        if (holding)
            held.push_back(line);
        else
            m_pool.Log(m_number, line);
    }
    void SetProgress(int) override {}
    void SetRateText(const std::string&) override {}
    void SetCaption(const std::string&) override {}

    CFtp session;
    std::thread thread;
    // Until its logon has ended: a pool that closes meanwhile does not wait for it.
    std::atomic<bool> loggingOn{true};
    // A listing read ahead holds its lines: the walk logs them with the listing, or, should
    // the listing fail, lists the folder itself and reports.
    bool holding = false;
    std::vector<std::string> held;

  private:
    TransferPool& m_pool;
    const int m_number;
};

TransferPool::TransferPool(CFtp& main, int extraConnections)
    : m_main(main), m_extra(extraConnections > 0 ? extraConnections : 0),
      m_captions(static_cast<std::size_t>(m_extra)) {}

TransferPool::~TransferPool() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    Abort();
    m_work.notify_all();
    // A host slow to take a logon (proftpd with a burst of them) would hold the run's end.
    for (const auto& connection : m_connections)
        if (connection->loggingOn)
            connection->session.Interrupt();
    for (const auto& connection : m_connections)
        if (connection->thread.joinable())
            connection->thread.join();
}

// The extra sessions log on at the first file or listing, side by side, so that a run with
// nothing to move opens no connection of its own. Nothing waits for them: the main session
// moves files meanwhile, and a host slow to take a burst of logons (proftpd) or one that never
// answers holds nothing up.
void TransferPool::Open() {
    if (m_started || m_aborted)
        return;
    std::lock_guard lock(m_mutex);
    m_started = true;
    for (int i = 0; i < m_extra; ++i) {
        auto connection = std::make_unique<Connection>(*this, i + 2);
        connection->session.TakeLogonFrom(m_main);
        // A host that does not take one more connection at once is done without.
        connection->session.Connection().connectRetries = 0;
        connection->session.SetOutput(connection.get(), INT32_MAX);
        try {
            connection->thread = std::thread(&TransferPool::Serve, this, std::ref(*connection));
        } catch (const std::system_error&) {
            break;
        }
        ++m_living;
        m_connections.push_back(std::move(connection));
    }
}

void TransferPool::Serve(Connection& connection) {
    const bool loggedOn = !m_aborted && connection.session.Logon();
    connection.loggingOn = false;
    if (!loggedOn) {
        Log(connection.Number(), "この接続なしで続けます。");
        std::lock_guard lock(m_mutex);
        --m_living;
        m_news.notify_all();
        return;
    }
    Job job;
    std::string folder;
    bool living = true;
    while (living && TakeWork(job, folder)) {
        if (!folder.empty()) {
            ReadFolder(connection, folder);
        } else {
            Show(connection.Slot(), Caption(job.transfer, connection.session.m_chSeparator));
            job.copied = Copy(connection.session, job.transfer);
            Show(connection.Slot(), std::string());
            Land(std::move(job));
        }
        living = StillLiving(connection);
    }
    connection.session.SetOutput(nullptr);
    connection.session.Logoff();
}

// Files come before listings: the walk has handed those in already.
bool TransferPool::TakeWork(Job& job, std::string& folder) {
    std::unique_lock lock(m_mutex);
    folder.clear();
    m_work.wait(lock, [&] { return m_closing || !m_waiting.empty() || m_readAhead.Next(folder); });
    if (m_closing)
        return false;
    if (folder.empty()) {
        job = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    return true;
}

void TransferPool::ReadFolder(Connection& connection, const std::string& folder) {
    ReadListing listing;
    connection.holding = true;
    const FtpResult listed = connection.session.CFtp::ListDir(folder, listing.entries);
    connection.holding = false;
    listing.lines.swap(connection.held);
    connection.held.clear();
    std::lock_guard lock(m_mutex);
    m_readAhead.Listed(folder, listed ? std::optional(std::move(listing)) : std::nullopt);
    m_news.notify_all();
}

void TransferPool::Land(Job job) {
    std::lock_guard lock(m_mutex);
    job.landed = std::chrono::steady_clock::now();
    m_ended.push_back(std::move(job));
    --m_handedOut;
    m_news.notify_all();
}

// A session that lost its connection takes no more work; the others go on without it.
bool TransferPool::StillLiving(Connection& connection) {
    if (connection.session.IsLoggedOn())
        return true;
    Log(connection.Number(), "この接続なしで続けます。");
    std::lock_guard lock(m_mutex);
    --m_living;
    m_news.notify_all();
    return false;
}

FtpResult TransferPool::Copy(CFtp& session, const PoolTransfer& transfer) {
    session.SetTransferType(transfer.transferType);
    // The session's own operations: the caller keeps any cache of the host.
    if (transfer.direction == PoolTransfer::Up)
        return session.CFtp::CopyToHost(transfer.hostPath, transfer.localPath);
    const std::string caption = Caption(transfer, session.m_chSeparator);
    return ReplaceLocalFile(session, transfer.localPath, caption.substr(4), transfer.finish,
                            [&](const std::string& temp) {
                                return session.CFtp::CopyToLocal(transfer.hostPath, temp,
                                                                 transfer.expectedSize);
                            });
}

void TransferPool::Submit(const PoolTransfer& transfer, Finish finish) {
    Collect();
    if (m_aborted)
        return;
    Open();
    // Each extra session has one file in hand and one waiting at most; past that the main
    // session moves the file itself, so that no connection stands idle meanwhile.
    {
        std::unique_lock lock(m_mutex);
        if (static_cast<int>(m_waiting.size()) < m_living) {
            m_waiting.push_back({transfer, std::move(finish), {}, {}});
            ++m_handedOut;
            m_work.notify_one();
            lock.unlock();
            Announce(transfer);
            return;
        }
    }
    MoveHere({transfer, std::move(finish), {}, {}});
}

void TransferPool::MoveHere(Job job) {
    const FtpResult copied = Copy(m_main, job.transfer);
    // The person has just answered "stop now" for this file: the others stop too.
    if (m_main.m_bStop && m_main.LastTransferCut())
        Abort();
    // The person answered for every file there: the files still moving elsewhere are not asked
    // about again.
    if (m_main.LastTransferAsked())
        m_stopAsked = true;
    job.finish(copied, {});
}

// What counts files and bytes on the main session's output (the command line's summary) hears
// of a file that starts elsewhere as if it had passed there, while the walk is in its folder.
void TransferPool::Announce(const PoolTransfer& transfer) {
    if (SessionOutput* output = m_main.Output()) {
        output->SetCaption(Caption(transfer, m_main.m_chSeparator));
        output->SetCaption(std::string());
    }
}

void TransferPool::Collect() {
    std::deque<std::pair<int, std::string>> lines;
    std::deque<Job> ended, orphaned;
    {
        std::lock_guard lock(m_mutex);
        lines.swap(m_lines);
        ended.swap(m_ended);
        // Files waiting for sessions that have all gone move on the main one.
        if (m_living == 0) {
            orphaned.swap(m_waiting);
            m_handedOut -= static_cast<int>(orphaned.size());
        }
    }
    // A file's lines came before its end, so they are logged before its finish.
    for (const auto& [number, line] : lines)
        m_main.Log("[" + std::to_string(number) + "] ", line);
    for (Job& job : ended)
        job.finish(job.copied, std::chrono::steady_clock::now() - job.landed);
    for (Job& job : orphaned)
        MoveHere(std::move(job));
}

void TransferPool::Drain() {
    for (Collect();; Collect()) {
        {
            std::unique_lock lock(m_mutex);
            if (m_handedOut == 0 && m_ended.empty() && m_lines.empty())
                return;
            if (m_stopAsked || m_aborted || !m_main.m_bStop) {
                m_news.wait_for(lock, kStopPoll, [this] {
                    return !m_ended.empty() || !m_lines.empty() ||
                           (m_living == 0 && !m_waiting.empty());
                });
                continue;
            }
        }
        m_stopAsked = true;
        if (AskToStopTransfer(m_main.GetPrompter()))
            Abort();
    }
}

void TransferPool::Abort() {
    m_aborted = true;
    std::lock_guard lock(m_mutex);
    // Not begun: nothing of them exists anywhere, and they are dropped as if never handed in.
    m_handedOut -= static_cast<int>(m_waiting.size());
    m_waiting.clear();
    m_readAhead.Clear();
    for (const auto& connection : m_connections)
        connection->session.AbortTransfer();
    m_news.notify_all();
}

void TransferPool::ReadAhead(const std::vector<std::string>& folders) {
    if (folders.empty())
        return;
    Open();
    std::lock_guard lock(m_mutex);
    if (m_aborted || m_living == 0)
        return;
    m_readAhead.Expect(folders);
    m_work.notify_all();
}

bool TransferPool::TakeListing(const std::string& folder, CFileEntryList& listing) {
    ReadListing read;
    {
        std::unique_lock lock(m_mutex);
        // A stop does not wait for a slow host: the walk ends where it is.
        while (m_readAhead.Listing(folder) && !m_main.m_bStop && !m_aborted)
            m_news.wait_for(lock, kStopPoll);
        if (!m_readAhead.Take(folder, read))
            return false;
        m_work.notify_all(); // the next folder may be read now
    }
    // Where the walk's own listing would have logged them.
    for (const std::string& line : read.lines)
        m_main.Log(line);
    listing = std::move(read.entries);
    return true;
}

void TransferPool::ForgetListings(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    m_readAhead.Forget(folder, m_main.m_chSeparator);
    m_work.notify_all();
}

std::vector<std::string> TransferPool::InFlight() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> moving;
    for (const std::string& caption : m_captions)
        if (!caption.empty())
            moving.push_back(caption);
    return moving;
}

int TransferPool::Connections() const {
    std::lock_guard lock(m_mutex);
    return 1 + (m_started ? m_living : m_extra);
}

void TransferPool::Log(int number, const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_lines.emplace_back(number, line);
    m_news.notify_all();
}

void TransferPool::Show(std::size_t slot, const std::string& caption) {
    std::lock_guard lock(m_mutex);
    m_captions[slot] = caption;
}
