#include "ftp/ftp.h"

#include "ftp/ftp_connection.h"
#include "ftp/transfer_progress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sys/stat.h>

namespace {

constexpr std::size_t kBlock = kTransferBlock;
// A download's writes to the local file.
constexpr std::size_t kGatheredBlock = 256 * 1024;

// Milliseconds cut to 32 bits wrap after about 49.7 days; the unsigned subtraction in Moved still
// gives the right interval across one wrap.
std::uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Counts from the current position: a 1000-byte stream already read up to 100 gives 900. If
// seeking fails the result is -1, and the error state is cleared so that the data can still be
// read.
std::int64_t RemainingLength(std::istream& stream) {
    const std::istream::pos_type start = stream.tellg();
    if (start == std::istream::pos_type(-1) || !stream.seekg(0, std::ios::end)) {
        stream.clear();
        return -1;
    }
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(start);
    return static_cast<std::int64_t>(end - start);
}

bool IsEmptyFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

} // namespace

// The caption, percentage and rate of one file, and its stop question; everything is reset
// when the file ends, however it ends.
class CFtp::TransferMeter {
  public:
    TransferMeter(CFtp& ftp, const char* prefix, const std::string& name, std::int64_t expected)
        : m_ftp(ftp), m_expected(expected), m_start(TickCount()) {
        m_ftp.m_dPercent = 0;
        m_ftp.m_strCaption = prefix + (name.empty() ? std::string("* データ転送中 *") : name);
        m_ftp.ShowCaption();
    }
    ~TransferMeter() {
        m_ftp.m_nRate = 0;
        m_ftp.m_dPercent = 0;
        m_ftp.m_strCaption.clear();
        m_ftp.ShowCaption();
    }
    TransferMeter(const TransferMeter&) = delete;
    TransferMeter& operator=(const TransferMeter&) = delete;

    // Asked once per file: Yes stops it now, No lets it run to its end.
    bool StopWanted() {
        // Latched, so that later calls give the same answer without a new question.
        if (m_stopped)
            return true;
        if (m_ftp.m_bAbort)
            return m_stopped = true;
        // After a No, m_bStop may still be set; m_bTransferAsked, reset at the start of each run,
        // keeps the question from coming back at the next block.
        if (m_ftp.m_bTransferAsked || !m_ftp.m_bStop)
            return false;
        m_ftp.m_bTransferAsked = true;
        m_stopped = AskToStopTransfer(m_ftp.m_pPrompter);
        return m_stopped;
    }
    bool Stopped() const { return m_stopped; }
    std::int64_t Total() const { return m_total; }

    void Moved(std::size_t bytes) {
        m_total += static_cast<std::int64_t>(bytes);
        // With an unknown (-1) or zero size the percentage stays 0; 250 of 1000 bytes give 25.
        if (m_expected > 0)
            m_ftp.m_dPercent = static_cast<double>(m_total) / static_cast<double>(m_expected) * 100;
        const std::uint32_t elapsed = TickCount() - m_start;
        // Within the first millisecond the rate keeps its value, as the division would be by zero.
        // 500000 bytes in 250 ms give 2000000 bytes per second.
        if (elapsed != 0)
            m_ftp.m_nRate =
                static_cast<std::int32_t>(static_cast<double>(m_total) / elapsed * 1000);
        m_ftp.ShowProgress();
    }

  private:
    CFtp& m_ftp;
    std::int64_t m_expected;
    std::uint32_t m_start;
    std::int64_t m_total = 0;
    bool m_stopped = false;
};

FtpResult CFtp::RunDownload(const std::string& hostPath, const std::string& name,
                            std::int64_t expectedSize, bool checkSize,
                            const std::function<std::ostream*(FtpResult& failure)>& open) {
    m_bTransferCut = m_bTransferAsked = false;
    std::string wire;
    if (FtpResult named = WirePath(hostPath, wire); !named) {
        ReportInternetError(named);
        return named;
    }
    std::optional<TransferMeter> meter;
    std::ostream* destination = nullptr;
    // A local failure, set where it happens; the connection's own is taken afterwards.
    FtpResult localFailure;
    const bool ascii = m_nTransferType == 1;
    const auto opened = [&] {
        destination = open(localFailure);
        if (destination)
            meter.emplace(*this, "<<< ", name, expectedSize);
        return destination != nullptr;
    };
    // libcurl hands the data over 16 KB at a time: gathered, the file takes one write a block.
    std::string& gathered = m_downloadBlock;
    gathered.clear();
    const auto spill = [&] {
        destination->write(gathered.data(), static_cast<std::streamsize>(gathered.size()));
        gathered.clear();
        return static_cast<bool>(*destination);
    };
    const auto write = [&](const char* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            if (meter->StopWanted())
                return false;
            const std::size_t length = std::min(kBlock, size - done);
            gathered.append(data + done, length);
            if (gathered.size() >= kGatheredBlock && !spill()) {
                localFailure = FileFailure(name, errno);
                Log("ERR>", localFailure.text);
                return false;
            }
            done += length;
            meter->Moved(length);
        }
        return true;
    };
    const bool sizeKnown = checkSize && !ascii && expectedSize >= 0;
    const bool downloaded = m_pConnection->Download(wire, ascii, sizeKnown, opened, write);
    // What arrived is in the file however the transfer ended (a stopped one keeps its part).
    if (destination && !gathered.empty())
        spill();
    if (downloaded) {
        if (!destination && !opened())
            return localFailure;
        destination->flush();
        if (!*destination) {
            const FtpResult failure = FileFailure(name, errno);
            Log("ERR>", failure.text);
            return failure;
        }
        if (!checkSize)
            return {};
        return ReceivedWhole(name, ascii, expectedSize, meter ? meter->Total() : 0);
    }
    if (meter && meter->Stopped()) {
        m_bTransferCut = true;
        return {};
    }
    if (localFailure.cause != FtpCause::Ok)
        return localFailure;
    const FtpResult failure = FailureOf(*m_pConnection);
    ReportInternetError(failure);
    return failure;
}

// A server may end a cut transfer with 226 all the same; only the count tells.
FtpResult CFtp::ReceivedWhole(const std::string& name, bool ascii, std::int64_t expected,
                              std::int64_t received) {
    // ASCII mode converts line ends, so its count may differ from the host's size; a negative size
    // is unknown. In binary mode 600 bytes of an expected 1000 give Incomplete.
    if (ascii || expected < 0 || received == expected)
        return {};
    const std::string text = name + " を一部しか受信できませんでした (" + std::to_string(received) +
                             " / " + std::to_string(expected) + " ﾊﾞｲﾄ)。";
    Log("ERR>", text);
    return {FtpCause::Incomplete, 0, text};
}

FtpResult CFtp::RunUpload(const std::string& hostPath, std::istream& source,
                          const std::string& name, std::int64_t* hostSize,
                          HostConnection::Placement* placement) {
    m_bTransferCut = m_bTransferBegun = m_bTransferAsked = false;
    std::string wire;
    if (FtpResult named = WirePath(hostPath, wire); !named) {
        Log(FormatError("ERR(%d)>%s", named.code, named.text));
        return named;
    }
    const std::int64_t expectedSize = RemainingLength(source);
    std::optional<TransferMeter> meter;
    FtpResult localFailure;
    bool atEnd = false;
    const bool ascii = m_nTransferType == 1;
    const auto read = [&](char* buffer, std::size_t room) -> std::size_t {
        if (!meter)
            meter.emplace(*this, ">>> ", name, expectedSize);
        std::size_t filled = 0;
        const std::size_t blockSize = std::min(kBlock, room);
        while (!atEnd && room - filled >= blockSize) {
            // Ended as if the file ended here: the partial file stays and so does the
            // control connection (an aborted upload would close it).
            if (meter->StopWanted()) {
                atEnd = true;
                break;
            }
            source.read(buffer + filled, static_cast<std::streamsize>(blockSize));
            const std::size_t got = static_cast<std::size_t>(source.gcount());
            if (source.bad()) {
                const int error = errno;
                localFailure = FileFailure(name, error);
                Log(FormatError("ERR(%d)>%s", error, localFailure.text));
                return FtpConnection::kAbort;
            }
            atEnd = got < blockSize;
            filled += got;
            meter->Moved(got);
        }
        return filled;
    };
    if (placement)
        placement->allowed = [&meter, checks = std::move(placement->allowed)](std::int64_t size) {
            return !(meter && meter->Stopped()) && checks(size);
        };
    const bool sent = m_pConnection->Upload(wire, ascii, hostSize != nullptr, read, placement);
    if (hostSize)
        *hostSize = sent ? m_pConnection->SizeAfterUpload() : -1;
    m_bTransferCut = meter && meter->Stopped();
    m_bTransferBegun = meter.has_value();
    if (sent)
        return {};
    if (localFailure.cause != FtpCause::Ok)
        return localFailure;
    const FtpResult failure = FailureOf(*m_pConnection);
    Log(FormatError("ERR(%d)>%s", failure.code, failure.text));
    return failure;
}

FtpResult CFtp::GetFile(const std::string& hostPath, std::ostream& destination,
                        std::int64_t expectedSize) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    return RunDownload(hostPath, {}, expectedSize, false,
                       [&destination](FtpResult&) { return &destination; });
}

FtpResult CFtp::PutFile(const std::string& hostPath, std::istream& source) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    return RunUpload(hostPath, source, {});
}

FtpResult CFtp::CopyToLocal(const std::string& hostPath, const std::string& localPath,
                            std::int64_t expectedSize) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    Log(hostPath, " をﾛｰｶﾙへｺﾋﾟｰ");
    std::ofstream file;
    const auto open = [&](FtpResult& failure) -> std::ostream* {
        // Keeps a stale errno out of the message if the open fails without setting one;
        // FileFailure turns 0 into EIO.
        errno = 0;
        // ext4 writes a file it saw truncated to nothing out in full when it is closed, which
        // costs a large download much of its time: an empty file (the temporary one a run
        // makes) is written as it is.
        if (IsEmptyFile(localPath))
            file.open(localPath, std::ios::binary | std::ios::in | std::ios::out);
        if (!file.is_open())
            file.open(localPath, std::ios::binary | std::ios::trunc);
        if (file)
            return &file;
        failure = FileFailure(localPath, errno);
        Log("ERR>", failure.text);
        return nullptr;
    };
    // The local file may be a temporary one; the person wants to see which file comes.
    return RunDownload(hostPath, LastComponent(hostPath), expectedSize, true, open);
}
