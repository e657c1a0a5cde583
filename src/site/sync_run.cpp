/*
 * Carries out one transfer or one preview of a site, from launch to final result. Start hands
 * WorkerMain to a thread through Launch, while Preview calls the same RunSteps on the caller's
 * thread with a plan to fill. RunSteps routes output and questions through m_gate and calls
 * Transfer, which takes the run lock, logs on, enters the host root, compares and cleans up in
 * that order. Worker and caller share the current folders and counters under m_siteLock and the
 * transfer log under m_logLock. The owner polls WorkerEnded to collect a worker before the next
 * Launch or Preview, and ForcedEnd gives up on one that does not finish.
 */
#include "site/sync_ftp_site.h"

#include "ftp/file_entry.h"
#include "site/directory_compare.h"
#include "site/dry_run.h"
#include "site/element_operations.h"
#include "site/lock_file.h"
#include "site/time_difference.h"
#include "site/time_difference_rules.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>

namespace {

// The exit code while the worker has not reported yet.
constexpr std::int32_t kPending = INT32_MIN;

// Turns "pub\www" into "pub/www"; a path without backslashes comes back as it was.
std::string ToHostSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Local paths use "/" here too, so a folder typed with backslashes reads the same way.
std::string ToLocalSlashes(std::string path) {
    return ToHostSlashes(std::move(path));
}

// stat follows symbolic links, so a link to a folder counts as one. A missing, unreadable or empty
// path makes stat fail and gives false.
bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// What the steps of one run hand to each other. A null plan means a real transfer, otherwise
// planned steps are appended to it. Members are destroyed in reverse order, so actions goes before
// the rules it was built from.
struct CSyncFtpSite::Run {
    const SyncEnvironment& environment;
    std::vector<PlanStep>* plan;
    SyncRules rules;
    std::unique_ptr<ElementOperations> actions;
};

// The stop flag and the closed gate come before the join, because the join waits until the worker
// returns. This also collects a worker that ForcedEnd left behind, since a joinable std::thread
// must not be destroyed.
CSyncFtpSite::~CSyncFtpSite() {
    m_bStop = 1;
    m_gate.Close();
    if (m_worker.joinable())
        m_worker.join();
}

// Puts the results and the per-run settings back to their start values. The full traversal flag
// and the transfer log path are cleared too, so they must be set again for each run that wants
// them.
void CSyncFtpSite::ClearRunState() {
    {
        std::lock_guard lock(m_siteLock);
        m_strCurrentLocalFolder.clear();
        m_strCurrentHostFolder.clear();
        m_counters = SyncCounters();
    }
    m_nExitCode = 0;
    m_nTimeDifference = 0;
    m_strHostBaseFolder.clear();
    m_bFullTraversal = false;
    m_strTransferLogPath.clear();
}

// The thread works on its own copy of the environment, so the caller's object may go once Start
// returns. The prompter that the copy points to is still used by the run.
bool CSyncFtpSite::Start(const SyncEnvironment& environment) {
    return Launch(environment, [this, environment] { return WorkerMain(environment); });
}

// Starts body on the worker thread; false means that nothing was started. A worker stays
// registered until WorkerEnded collects it, even when it has long finished.
bool CSyncFtpSite::Launch(const SyncEnvironment& environment, std::function<std::int32_t()> body) {
    if (m_bWorkerRegistered)
        return false;
    if (m_worker.joinable()) {
        if (!m_bWorkerDone)
            return false; // a forcibly ended worker is still winding down
        m_worker.join();
    }
    // Runs on the caller's thread, after the checks for an earlier worker, and can still call the
    // launch off without any state having changed.
    if (environment.beforeTransfer && !environment.beforeTransfer())
        return false;
    // These are set before the thread exists. Set afterwards, they could overwrite what a quick
    // worker has already reported.
    m_bWorkerDone = false;
    m_bForcedEnd = false;
    m_nExitCode = kPending;
    try {
        m_worker = std::thread([this, body = std::move(body)] {
            const std::int32_t result = body();
            std::int32_t pending = kPending;
            // Stores the result only while the code is still pending, so the -1 from ForcedEnd is
            // not replaced by a worker that ends late.
            m_nExitCode.compare_exchange_strong(pending, result);
            // Set after the exit code, so that whoever sees the worker as done also finds its
            // result.
            m_bWorkerDone = true;
        });
    } catch (const std::system_error&) {
        // No thread came up, so the pending code must not stay: nobody would ever replace it.
        m_nExitCode = 0;
        return false;
    }
    m_bWorkerRegistered = true;
    return true;
}

// RunSteps leaves the gate open when it returns, which is why the closing message can still go
// through ShowMessage here.
std::int32_t CSyncFtpSite::WorkerMain(SyncEnvironment environment) {
    const std::int32_t result = RunSteps(environment, nullptr);
    if (m_confirmation.ReportAfterTransfer())
        ShowMessage(result ? "転送を完了しました。" : "転送を中断しました。",
                    Prompter::Information);
    return result;
}

// Meant to be polled: it returns false at once while the worker runs, and joins only when the
// worker is done, so the wait is short. After a forced end it unregisters without joining, and the
// thread is joined later by Launch or the destructor.
bool CSyncFtpSite::WorkerEnded() {
    if (!m_bWorkerRegistered)
        return true;
    if (!m_bForcedEnd) {
        if (!m_bWorkerDone)
            return false;
        m_worker.join();
    }
    m_bWorkerRegistered = false;
    return true;
}

// Gives up on the worker without waiting for it. The thread may go on for a while, so m_bForcedEnd
// is set first: RunSteps checks it and then leaves the run's end, the output and the prompter
// alone.
void CSyncFtpSite::ForcedEnd() {
    if (!m_bWorkerRegistered || m_bWorkerDone)
        return;
    m_bForcedEnd = true;
    m_nExitCode = -1;
    m_runEnd = SyncRunEnd::Stopped;
    m_bStop = 1;
    m_gate.Close();
    std::lock_guard lock(m_logLock);
    m_transferLog.Close();
}

// Returns a copy made under the lock, because the worker changes the folder while other threads
// read it.
std::string CSyncFtpSite::CurrentLocalFolder() const {
    std::lock_guard lock(m_siteLock);
    return m_strCurrentLocalFolder;
}

std::string CSyncFtpSite::CurrentHostFolder() const {
    std::lock_guard lock(m_siteLock);
    return m_strCurrentHostFolder;
}

SyncCounters CSyncFtpSite::Counters() const {
    std::lock_guard lock(m_siteLock);
    return m_counters;
}

void CSyncFtpSite::SetCurrentLocalFolder(const std::string& folder) {
    std::lock_guard lock(m_siteLock);
    m_strCurrentLocalFolder = folder;
}

void CSyncFtpSite::SetCurrentHostFolder(const std::string& folder) {
    std::lock_guard lock(m_siteLock);
    m_strCurrentHostFolder = folder;
}

// The member pointer picks the counter, so one locked function serves them all and Counters never
// copies a half-made change.
void CSyncFtpSite::Bump(std::int32_t SyncCounters::*counter) {
    std::lock_guard lock(m_siteLock);
    ++(m_counters.*counter);
}

// Adds the space an entry takes in whole clusters. With clusters of 512 bytes, 1300 bytes fill 2
// and leave 276 over, so 3 clusters or 1536 bytes are added; 1024 bytes add exactly 1024 and an
// empty entry adds 0. A cluster size of 0 adds the plain size and avoids a division by zero.
void CSyncFtpSite::CountIntoVolume(const CFileEntry& entry) {
    const std::uint32_t size = std::uint32_t(entry.m_nSize);
    const std::uint32_t cluster = std::uint32_t(m_nClusterSize);
    const std::uint32_t used =
        cluster == 0 ? size : cluster * (size / cluster + (size % cluster != 0));
    std::lock_guard lock(m_siteLock);
    m_counters.usedVolume += used;
    ++(entry.IsDirectory() ? m_counters.dirsProcessed : m_counters.filesProcessed);
}

// The worker writes to the log through this while ForcedEnd may close it from another thread,
// hence the lock around the whole write.
void CSyncFtpSite::Record(const std::function<void(CTransferLog&)>& write) {
    std::lock_guard lock(m_logLock);
    write(m_transferLog);
}

Prompter::Answer CSyncFtpSite::ShowMessage(const std::string& text, Prompter::Icon icon,
                                           Prompter::Buttons buttons) {
    return m_gate.Message(text, icon, buttons);
}

// Copies the settings once, so that a setting changed during the run does not alter it halfway.
// The time difference copied here is provisional: Compare replaces it when the real one is known.
SyncRules CSyncFtpSite::Rules(bool delHostFirst) const {
    SyncRules rules;
    rules.caseConversion = m_bCaseConversion != 0;
    rules.targetCase = m_nTargetCase;
    rules.caseExemptTypes = m_strCaseExemptTypes;
    rules.changeDetection = m_nChangeDetection;
    rules.noCopyToHost = m_bNoCopyToHost != 0;
    rules.noCopyToLocal = m_bNoCopyToLocal != 0;
    rules.noDeleteFiles = m_bNoDeleteFiles != 0;
    rules.noDeleteDirs = m_bNoDeleteDirs != 0;
    rules.noTimeAdjust = m_bNoTimeAdjust != 0;
    rules.timeDifference = m_nTimeDifference;
    rules.timeTolerance = m_nTimeTolerance;
    rules.asciiTypes = m_strAsciiTypes;
    rules.ignoreTransferErrors = m_bIgnoreTransferErrors != 0;
    rules.includeDoubleByteNames = m_bIncludeDoubleByteNames != 0;
    rules.exclusionFileName = m_strExclusionFileName;
    rules.excludedNames = m_strExcludedNames;
    rules.excludePatterns = m_extraExclusions;
    rules.fullTraversal = m_bFullTraversal;
    rules.delHostFirst = delHostFirst;
    return rules;
}

// Blocks the caller until the plan is complete, as no worker is involved.
std::int32_t CSyncFtpSite::Preview(const SyncEnvironment& environment,
                                   std::vector<PlanStep>& plan) {
    // The session and the counters belong to a run that has not been collected.
    if (m_bWorkerRegistered)
        return 0;
    return RunSteps(environment, &plan);
}

// Shared by the worker and Preview; the kind of actions chosen here decides whether steps are
// carried out or only planned.
std::int32_t CSyncFtpSite::RunSteps(const SyncEnvironment& environment,
                                    std::vector<PlanStep>* plan) {
    SessionOutput* const previousOutput = Output();
    Prompter* const previousPrompter = GetPrompter();
    m_gate.Open(environment.output, environment.prompter);
    SetOutput(&m_gate, m_nMaxLogLines);
    SetPrompter(&m_gate);

    Run run{environment, plan, Rules(environment.delHostFirst), nullptr};
    if (plan)
        run.actions = std::make_unique<DryRunActions>(*this, run.rules, *plan);
    else
        run.actions = std::make_unique<ElementOperations>(*this, run.rules);
    // Failed is the starting assumption. Transfer replaces it where it knows a more exact cause,
    // and a set stop flag turns it into Stopped only if it is still Failed.
    m_runEnd = SyncRunEnd::Failed;
    const std::int32_t result = Transfer(run);
    if (!m_bForcedEnd) {
        // A stop that made the logon fail is still a logon failure.
        if (result)
            m_runEnd = SyncRunEnd::Done;
        else if (m_bStop && m_runEnd == SyncRunEnd::Failed)
            m_runEnd = SyncRunEnd::Stopped;
        SetOutput(previousOutput, m_nMaxLogLines);
        SetPrompter(previousPrompter);
    }
    return result;
}

// Makes the folder absolute and drops a trailing slash, except for "/" itself. With /home/u as the
// working directory, "data\site\" becomes "/home/u/data/site" and an empty setting becomes
// "/home/u". True guarantees a non-empty root, which TakeRunLock relies on when it looks at the
// last character.
bool CSyncFtpSite::LocalRoot(std::string& root) const {
    std::error_code error;
    root = ToLocalSlashes(m_strLocalFolder);
    root = std::filesystem::absolute(root.empty() ? "." : root, error).lexically_normal().string();
    if (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return !error && IsFolder(root);
}

// Returns non-zero only if the comparison succeeded and the cache could be saved. Once m_bRunning
// is set, every way out passes through FinishRun.
std::int32_t CSyncFtpSite::Transfer(Run& run) {
    bool logOpened = true;
    if (!run.plan && !m_strTransferLogPath.empty()) {
        std::lock_guard lock(m_logLock);
        logOpened = m_transferLog.Open(m_strTransferLogPath);
    }
    if (!logOpened && ShowMessage("ﾛｸﾞﾌｧｲﾙの作成に失敗しました。ﾛｸﾞが取れませんが続けますか？",
                                  Prompter::Error, Prompter::YesNo) != Prompter::AnswerYes) {
        // Neither the run lock nor the connection has been taken yet, so there is nothing for
        // FinishRun to undo.
        m_runEnd = SyncRunEnd::LocalFileSystem;
        return 0;
    }

    // A watch keeps a stop that arrives between its passes.
    if (!m_pass.watching) {
        m_bStop = 0;
        m_bAbort = 0;
    }
    // Cleared before TakeRunLock, which sets it when another run holds the site.
    m_bSiteBusy = false;
    m_bRunning = true;
    Record([](CTransferLog& log) { log.ClearIgnoredErrors(); });
    {
        std::lock_guard lock(m_siteLock);
        m_counters = SyncCounters();
    }

    std::string localRoot;
    if (!LocalRoot(localRoot)) {
        ShowMessage("ﾛｰｶﾙ側の指定された初期ﾃﾞｨﾚｸﾄﾘに移動できませんでした。ﾛｸﾞｲﾝに失敗しました。\n"
                    "ﾃﾞｨﾚｸﾄﾘを確認してください。",
                    Prompter::Error);
        m_runEnd = SyncRunEnd::LocalFileSystem;
        FinishRun(false);
        return 0;
    }
    SetCurrentLocalFolder(localRoot);
    run.actions->SetLocalRoot(localRoot);
    if (!TakeRunLock(localRoot, run.plan != nullptr)) {
        FinishRun(false);
        return 0;
    }

    const bool loggedOn = VirtualFTPSite::Logon(localRoot) != 0;
    Record([&](CTransferLog& log) { log.Logon(loggedOn, m_strHost, std::time(nullptr)); });
    if (!loggedOn) {
        ShowMessage("ﾛｸﾞｲﾝに失敗しました。\nﾈｯﾄﾜｰｸが接続してない、ｲﾝﾀｰﾈｯﾄへの接続方法が合わない、\n"
                    "ﾕｰｻﾞ名とﾊﾟｽﾜｰﾄﾞが間違っていないか確認してください。",
                    Prompter::Error);
        m_runEnd = SyncRunEnd::LogonFailed;
        FinishRun(false);
        return 0;
    }
    std::string loginFolder;
    VirtualFTPSite::GetCurDir(loginFolder);
    DetectSeparator(loginFolder);
    SetCurrentHostFolder(loginFolder);
    // Comes after the logon, so a failed logon never marks the run as running, and before the
    // comparison, so that no untrusted cache is used for it.
    TrustCacheOrNot(run.plan != nullptr);

    const std::int32_t result = EnterHostRoot(run) && Compare(run);
    // What a preview read stays out of the cache file; the next logon loads the file again.
    if (run.plan)
        DiscardCache();
    // The order matters: SettleRunLock still works on the lock that FinishRun then releases,
    // unless a watch keeps it.
    VirtualFTPSite::Logoff();
    SettleRunLock(localRoot, run.plan != nullptr);
    FinishRun(true);
    return result && !CacheSaveFailed();
}

// Enters the configured host folder, or stays in the login folder if none is set. If the folder is
// missing it is created once and entered on the second round; when that fails too, the loop ends
// without asking again.
bool CSyncFtpSite::EnterHostRoot(Run& run) {
    const std::string root = ToHostSlashes(m_strHostFolder);
    if (root.empty())
        return true;
    for (bool created = false;; created = true) {
        if (run.actions->ChangeHostDir(root, false))
            return true;
        // A preview plans the folder without asking.
        if (created ||
            (!run.plan && ShowMessage("ｻｲﾄ側に指定されたﾃﾞｨﾚｸﾄﾘがありません。\n作成しますか？",
                                      Prompter::Question, Prompter::YesNo) != Prompter::AnswerYes))
            return false;
        if (!run.actions->MakeHostDir(root)) {
            ShowMessage("ｻｲﾄ側のﾃﾞｨﾚｸﾄﾘ作成に失敗しました。\n一度に多階層のﾃﾞｨﾚｸﾄﾘを作成したり、"
                        "日本語のﾃﾞｨﾚｸﾄﾘを作成することはできません。",
                        Prompter::Error);
            return false;
        }
    }
}

// True means that the difference stays unmeasured and 0 is assumed. An empty or fixed setting
// returns false, as its value can be worked out without touching the host.
bool CSyncFtpSite::PreviewTimeDifference(Run& run) {
    if (ClassifyTimeDifferenceSetting(m_strTimeDifference) != TimeDifferenceKind::Probe)
        return false;
    // Measuring writes and deletes the probe on the host, which a preview must not do.
    const std::string note = "assume time difference 0 (not measured: measuring writes the "
                             "probe file " +
                             m_strTimeDifference + " on the host)";
    CFtp::Log(note);
    run.plan->push_back({PlanStep::Note, false, note});
    return true;
}

bool CSyncFtpSite::Compare(Run& run) {
    // A preview that plans the host root folder has nothing on the host to look at.
    std::int32_t difference = 0;
    const bool plannedRoot = run.plan && !run.actions->HostSideExists();
    // For a planned root the second test is skipped, so the plan gets no note about the probe.
    const bool unmeasured = plannedRoot || (run.plan && PreviewTimeDifference(run));
    if (m_pass.keepTimeDifference)
        difference = m_nTimeDifference;
    else if (!unmeasured && !DetermineTimeDifference(*this, m_strTimeDifference, m_bSetPcClock != 0,
                                                     Clock(), difference))
        return false;
    // Reached only with a usable difference. In a watch the first such pass settles it for the
    // later ones, while a pass whose measurement failed leaves it to be measured again.
    m_pass.keepTimeDifference = m_pass.watching;
    m_nTimeDifference = difference;
    // Must happen before the comparison is built from the rules, which until now hold the value
    // from before this run's measurement.
    run.rules.timeDifference = difference;
    const std::string localRoot = CurrentLocalFolder();
    if (!plannedRoot && !CheckLockAtStart(*this, m_bLockCheck != 0, m_strLockFileName, localRoot,
                                          m_strHostBaseFolder))
        return false;
    m_confirmation.BeginRun(difference);

    CDirectoryCompare compare(run.rules, *run.actions, m_confirmation, &m_gate, m_bStop);
    compare.LimitTo(m_pass.folders);
    bool result;
    // 1 makes the host the reference, 2 runs BlackHole, and every other value takes the local side
    // as the reference.
    switch (m_nReferenceSide) {
    case 1:
        result = compare.HostReference(true, !plannedRoot);
        break;
    case 2:
        result = compare.BlackHole();
        break;
    default:
        result = compare.LocalReference(true, !plannedRoot);
        break;
    }
    // A folder with unreadable lines makes the run fail even if the comparison itself succeeded.
    for (const std::string& folder : compare.IncompleteFolders()) {
        CFtp::Log("ERR>" + folder +
                  " の一覧に読めない行があったので、そこでは何も削除しませんでした。");
        if (run.plan)
            run.plan->push_back(
                {PlanStep::Note, true,
                 "nothing deleted in " + folder + ": its listing has unreadable lines"});
        result = false;
    }
    if (!plannedRoot && !CheckLockAtEnd(*this, m_bLockCheck != 0, m_strLockFileName, localRoot,
                                        m_strHostBaseFolder))
        return result;
    SetCurrentLocalFolder(localRoot);
    return result;
}

// Ends a run, including one that never logged on; the flag then keeps the list of ignored errors
// from being shown.
void CSyncFtpSite::FinishRun(bool showIgnoredErrors) {
    std::vector<std::string> ignored;
    {
        std::lock_guard lock(m_logLock);
        m_transferLog.Close();
        ignored = m_transferLog.IgnoredErrors();
    }
    // Shown from a copy after the log lock is released, so nobody waits for the log while a person
    // reads the list.
    if (showIgnoredErrors && !ignored.empty())
        m_gate.ShowIgnoredErrors(ignored);
    if (!m_pass.watching)
        m_runLock.Release();
    m_bRunning = false;
}
