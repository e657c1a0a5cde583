/*
 * Alternates between two steps until a stop request: RunPass sends what m_pass holds and empties
 * it, and WaitForPass polls the folder watch and fills m_pass again once changes are due. The
 * first pass covers the whole tree. After a failed pass the changes go back to the watch, and a
 * trial logon must succeed before they are taken again. BeginWatch and EndWatch enclose the work,
 * on the early exit too.
 */
#include "site/watch_loop.h"

#include "site/sync_ftp_site.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace {

constexpr int kPollMs = 100;
// The host may be down for long: a probe must not hold up a stop for the site's whole time-out.
constexpr std::int32_t kProbeTimeoutMs = 10000;

// Logs on and off again with nothing shown: whether the host takes a logon now.
bool HostAnswers(const CFtp& settings, const std::string& password) {
    CFtp probe;
    SiteConnection& connection = probe.Connection();
    // Copied, so the password and limits set below stay out of the job's own settings.
    connection = settings.Connection();
    probe.m_bUseNetrc = settings.m_bUseNetrc;
    if (connection.password.empty())
        connection.password = password;
    // Only ever lowers a limit: 60000 becomes 10000, while 5000 stays 5000.
    connection.connectTimeoutMs = std::min(connection.connectTimeoutMs, kProbeTimeoutMs);
    connection.controlTimeoutMs = std::min(connection.controlTimeoutMs, kProbeTimeoutMs);
    connection.connectRetries = 0;
    const bool answers = bool(probe.Logon());
    probe.Logoff();
    return answers;
}

} // namespace

// Passes every question on, and remembers the password a person gave, so that the passes that
// follow (and the probes between them) do not ask again.
class WatchLoop::RememberingPrompter : public Prompter {
  public:
    explicit RememberingPrompter(Prompter& next) : m_next(next) {}

    Answer Message(const std::string& text, Icon icon, Buttons buttons) override {
        return m_next.Message(text, icon, buttons);
    }
    bool AskPassword(const std::string& title, const std::string& prompt,
                     std::string& password) override {
        // Empty stands for "nothing remembered yet", so after an empty answer or a cancelled
        // question the person is asked again.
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

WatchLoop::WatchLoop(SyncJob& job, const SyncEnvironment& environment, const SyncRules& rules,
                     FolderWatch& watch, const RememberingPrompter* remembering)
    : m_job(job), m_environment(environment), m_rules(rules), m_watch(watch),
      m_remembering(remembering) {
    // Makes RunPass hand the job a null folder list, which stands for the whole tree.
    m_pass.whole = true;
}

std::int32_t WatchLoop::Run(SyncJob& job, SyncEnvironment environment, const SyncRules& rules,
                            std::chrono::milliseconds settle) {
    // Declared here because both the environment and the loop point to it, so it must outlive
    // every pass. It stays empty when there is no prompter, and the probes then get an empty
    // password.
    std::optional<RememberingPrompter> remembering;
    if (environment.prompter)
        environment.prompter = &remembering.emplace(*environment.prompter);
    SessionOutput* const previousOutput = job.BeginWatch(environment);

    std::string root, error;
    const bool rooted = job.LocalRoot(root);
    FolderWatch watch(root, settle,
                      std::filesystem::path(job.Session().CacheFilePath(root)).filename());
    // The order matters: without a local root the watch is never started.
    if (!rooted || !watch.Start(error)) {
        job.ShowMessage("ﾛｰｶﾙ側のﾌｫﾙﾀﾞ " + root + " を監視できません。\n" + error, Prompter::Error);
        job.EndWatch(previousOutput);
        return 0;
    }
    job.Session().Log(root + " を監視して、変更を自動で転送します。");
    WatchLoop loop(job, environment, rules, watch, remembering ? &*remembering : nullptr);
    while (!job.StopRequested()) {
        if (!loop.m_pass.Empty() && !loop.RunPass())
            break;
        loop.WaitForPass();
    }
    // m_inStep tells only of the latest pass, while m_leftBehind stays set once a question went
    // unanswered, so a later good pass does not turn the result into success.
    const bool allSent = loop.m_inStep && !loop.m_leftBehind && !watch.Pending();
    job.Session().Log(allSent ? "監視を終えました。"
                              : "監視を終えました。転送していない変更があります。");
    job.EndWatch(previousOutput);
    return allSent;
}

bool WatchLoop::RunPass() {
    m_job.SetWatchState(SyncJob::WatchState::Passing);
    m_inStep = m_job.RunPass(m_environment, m_rules, m_pass.whole ? nullptr : &m_pass.folders);
    // Asked before the result is looked at: a pass ended this way is neither restored nor delayed,
    // so the same question does not come up again by itself.
    if (m_job.TakePassStop()) {
        m_leftBehind = true;
        m_job.Session().Log("ERR>答える人のいない問い合わせで今回の転送を終えました。");
    } else if (m_inStep) {
        m_backoff.Reset();
    } else if (m_job.SiteWasBusy()) {
        return false; // another run holds the site: it is not ours to watch
    } else {
        // Must come before m_pass is emptied below, or the folders of the failed pass would be
        // lost.
        m_watch.Restore(m_pass);
        m_backoff.Fail();
    }
    m_pass = FolderWatch::Pass();
    m_job.SetWatchState(m_hostAway ? SyncJob::WatchState::HostAway : SyncJob::WatchState::Waiting);
    return true;
}

void WatchLoop::WaitForPass() {
    m_watch.Poll(kPollMs);
    if (m_job.StopRequested() || !m_watch.Due() || !m_backoff.Ready())
        return;
    // Only a failed pass leads to a probe; ordinary changes go straight to the next pass. A failed
    // probe lengthens the pause as well: 1 s after the pass, then 2 s, 4 s and so on.
    if (m_backoff.Failing() &&
        !HostAnswers(m_job.Settings(), m_remembering ? m_remembering->Password() : "")) {
        if (!m_hostAway)
            m_job.Session().Log("ERR>ﾎｽﾄに接続できません。つながるまで間隔を空けて試します。");
        m_hostAway = true;
        m_job.SetWatchState(SyncJob::WatchState::HostAway);
        m_backoff.Fail();
        return;
    }
    if (m_hostAway)
        m_job.Session().Log("ﾎｽﾄに再びつながりました。");
    // The pause is not reset here, since a logon does not prove that a pass will succeed. If it
    // stood at 4 s and the pass fails again, the next one is 8 s.
    m_hostAway = false;
    m_pass = m_watch.Take();
    if (m_pass.whole)
        m_job.Session().Log("変更を追いきれなかったので、全体を転送します。");
}
