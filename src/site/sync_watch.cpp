/*
 * Keeps a site up to date by running a pass whenever the watched local folder has changed. Watch
 * starts the folder watch, forces one whole pass and then alternates between WaitForPass, which
 * collects changes, and RunPass, which sends them through WatchPass. A failed pass gives its
 * changes back to the watch and is tried again after a growing delay, once HostAnswers reports
 * that a logon works. The stop flag of the session steers it all: 0 is running, 1 ends the watch
 * and 2 ends only the current pass.
 */
#include "site/sync_job.h"

#include "site/folder_watch.h"
#include "site/sync_ftp_site.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

constexpr int kPollMs = 100;
constexpr auto kFirstRetry = std::chrono::seconds(1);
constexpr auto kLongestRetry = std::chrono::seconds(60);
// The host may be down for long: a probe must not hold up a stop for the site's whole time-out.
constexpr std::int32_t kProbeTimeoutMs = 10000;

// Passes every question on, and remembers the password a person gave, so that the passes that
// follow (and the probes between them) do not ask again.
class RememberingPrompter : public Prompter {
  public:
    explicit RememberingPrompter(Prompter& next) : m_next(next) {}

    Answer Message(const std::string& text, Icon icon, Buttons buttons) override {
        return m_next.Message(text, icon, buttons);
    }
    bool AskPassword(const std::string& title, const std::string& prompt,
                     std::string& password) override {
        // An empty string stands for nothing remembered, so an empty answer is passed on but asked
        // for again next time.
        if (!m_password.empty()) {
            password = m_password;
            return true;
        }
        if (!m_next.AskPassword(title, prompt, password))
            return false;
        m_password = password;
        return true;
    }
    Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) override {
        return m_next.ConfirmTransfer(question, yesToAll);
    }
    bool TrustPeer(const PeerIdentity& peer) override { return m_next.TrustPeer(peer); }
    void ShowIgnoredErrors(const std::vector<std::string>& lines) override {
        m_next.ShowIgnoredErrors(lines);
    }
    const std::string& Password() const { return m_password; }

  private:
    Prompter& m_next;
    std::string m_password;
};

// When a failed pass is tried again: after 1 s, then twice as long each time, up to a minute.
class Backoff {
  public:
    using Clock = std::chrono::steady_clock;
    void Reset() { m_delay = Clock::duration::zero(); }
    void Fail() {
        m_delay = m_delay == Clock::duration::zero()
                      ? Clock::duration(kFirstRetry)
                      : std::min<Clock::duration>(m_delay * 2, kLongestRetry);
        m_next = Clock::now() + m_delay;
    }
    bool Failing() const { return m_delay != Clock::duration::zero(); }
    bool Ready() const { return !Failing() || Clock::now() >= m_next; }

  private:
    Clock::duration m_delay = Clock::duration::zero();
    Clock::time_point m_next{};
};

// Gives "/img, /css/x" for the folders "img" and "css/x".
std::string FolderList(const FolderScope& folders) {
    std::string text;
    for (const std::string& folder : folders.Folders())
        text += (text.empty() ? "/" : ", /") + folder;
    return text;
}

} // namespace

// The state of a watch between its passes.
struct SyncJob::WatchLoop {
    WatchLoop(SyncJob& job, const SyncEnvironment& environment, const SyncRules& rules,
              FolderWatch& watch, const RememberingPrompter* remembering)
        : job(job), environment(environment), rules(rules), watch(watch), remembering(remembering) {
    }

    SyncJob& job;
    const SyncEnvironment& environment;
    const SyncRules& rules;
    FolderWatch& watch;
    // Null when the environment has no prompter; HostAnswers then gets an empty password.
    const RememberingPrompter* remembering;
    FolderWatch::Pass pass;
    Backoff backoff;
    bool inStep = false, hostAway = false;
    // A pass was ended by a question nobody answered: its changes were not sent.
    bool leftBehind = false;

    // False when the watch must end.
    bool RunPass() {
        job.m_watchState = WatchState::Passing;
        inStep = job.WatchPass(environment, rules, pass.whole ? nullptr : &pass.folders);
        int passStopped = 2;
        // Tested before the result: treated as an ordinary failure, these changes would go back to
        // the watch and be sent again. The flag returns to 0 so that the watch goes on, while a 1
        // is left for the main loop to see.
        if (job.m_session.m_bStop.compare_exchange_strong(passStopped, 0)) {
            leftBehind = true;
            job.m_session.Log("ERR>答える人のいない問い合わせで今回の転送を終えました。");
        } else if (inStep) {
            backoff.Reset();
        } else if (job.m_bSiteBusy) {
            return false; // another run holds the site: it is not ours to watch
        } else {
            // Gives the changes back before pass is emptied below, so that a later pass takes them
            // up again.
            watch.Restore(pass);
            backoff.Fail();
        }
        pass = FolderWatch::Pass();
        job.m_watchState = hostAway ? WatchState::HostAway : WatchState::Waiting;
        return true;
    }

    // Takes in changes for a while; `pass` is set when one is due (and the host answers).
    void WaitForPass() {
        // Polls even during a retry delay, so changes made meanwhile are still collected.
        watch.Poll(kPollMs);
        if (job.m_session.m_bStop || !watch.Due() || !backoff.Ready())
            return;
        // Only after a failure is the host tried first. The changes stay in the watch until it
        // answers. A good answer does not reset the delay, only a successful pass does, so a host
        // that answers but fails each pass is tried less and less often.
        if (backoff.Failing() && !job.HostAnswers(remembering ? remembering->Password() : "")) {
            if (!hostAway)
                job.m_session.Log("ERR>ﾎｽﾄに接続できません。つながるまで間隔を空けて試します。");
            hostAway = true;
            job.m_watchState = WatchState::HostAway;
            backoff.Fail();
            return;
        }
        if (hostAway)
            job.m_session.Log("ﾎｽﾄに再びつながりました。");
        hostAway = false;
        pass = watch.Take();
        if (pass.whole)
            job.m_session.Log("変更を追いきれなかったので、全体を転送します。");
    }
};

// Acts only if the flag is still 0, so a request to end the whole watch is never weakened to a 2.
void SyncJob::StopPass() {
    int running = 0;
    m_session.m_bStop.compare_exchange_strong(running, m_pass.watching ? 2 : 1);
}

// Runs until a stop is requested or another run holds the site. Returns non-zero only if nothing
// is left to send.
std::int32_t SyncJob::Watch(SyncEnvironment environment, const SyncRules& rules,
                            std::chrono::milliseconds settle) {
    std::optional<RememberingPrompter> remembering;
    if (environment.prompter)
        environment.prompter = &remembering.emplace(*environment.prompter);
    // Cleared once, before the first pass. Inside the loop only a 2 is set back, so a stop that
    // arrives between passes is kept.
    m_session.m_bStop = 0;
    m_session.m_bAbort = 0;
    m_pass = PassLimits();
    m_pass.watching = true;
    m_watchState = WatchState::Waiting;
    SessionOutput* const previousOutput = m_session.Output();
    m_gate.Open(environment.output, environment.prompter);
    m_session.SetOutput(&m_gate, m_settings.m_nMaxLogLines);

    std::string root, error;
    const bool rooted = LocalRoot(root);
    FolderWatch watch(root, settle,
                      std::filesystem::path(m_session.CacheFilePath(root)).filename());
    if (!rooted || !watch.Start(error)) {
        ShowMessage("ﾛｰｶﾙ側のﾌｫﾙﾀﾞ " + root + " を監視できません。\n" + error, Prompter::Error);
        EndWatch(previousOutput);
        return 0;
    }
    m_session.Log(root + " を監視して、変更を自動で転送します。");
    WatchLoop loop(*this, environment, rules, watch, remembering ? &*remembering : nullptr);
    // The first pass covers the whole folder, because changes from before the watch are unknown.
    // The watch is already running by then, so changes made during this pass are not lost.
    loop.pass.whole = true;
    while (!StopRequested()) {
        if (!loop.pass.Empty() && !loop.RunPass())
            break;
        loop.WaitForPass();
    }
    // The last pass must have succeeded, no earlier pass may have been dropped at an unanswered
    // question, and no change may be waiting.
    const bool allSent = loop.inStep && !loop.leftBehind && !watch.Pending();
    m_session.Log(allSent ? "監視を終えました。"
                          : "監視を終えました。転送していない変更があります。");
    // Comes after the last log line, since it puts the previous output back.
    EndWatch(previousOutput);
    return allSent;
}

bool SyncJob::WatchPass(const SyncEnvironment& environment, const SyncRules& rules,
                        const FolderScope* folders) {
    if (folders)
        m_session.Log("変更を転送します: " + FolderList(*folders));
    m_pass.folders = folders;
    const bool ok = Run(environment, rules, nullptr) != 0;
    // The pointer leads into the loop's pass, which is emptied after this call, so it must not
    // outlive the run.
    m_pass.folders = nullptr;
    return ok;
}

// Tries a logon on a connection of its own, leaving the session untouched. Time-outs are capped,
// so 30000 ms becomes 10000 while 5000 stays, and there are no retries because Backoff spaces the
// attempts.
bool SyncJob::HostAnswers(const std::string& password) const {
    CFtp probe;
    SiteConnection& connection = probe.Connection();
    connection = m_settings.Connection();
    probe.m_bUseNetrc = m_settings.m_bUseNetrc;
    if (connection.password.empty())
        connection.password = password;
    connection.connectTimeoutMs = std::min(connection.connectTimeoutMs, kProbeTimeoutMs);
    connection.controlTimeoutMs = std::min(connection.controlTimeoutMs, kProbeTimeoutMs);
    connection.connectRetries = 0;
    const bool answers = bool(probe.Logon());
    probe.Logoff();
    return answers;
}

void SyncJob::EndWatch(SessionOutput* previousOutput) {
    // The last pass left the cache in step: the lock file goes as after a run.
    if (m_runLock.Held() && !m_runLock.CacheUntrusted())
        m_runLock.CacheSaved();
    m_runLock.Release();
    // Turns watching off again, so that StopPass once more sets 1.
    m_pass = PassLimits();
    m_watchState = WatchState::Off;
    if (!m_bForcedEnd)
        m_session.SetOutput(previousOutput, m_settings.m_nMaxLogLines);
}
