/*
 * Carries out one pass of a site's transfer, or the preview of one. Run points the session at the
 * gate and picks the actions, real or merely recorded; Transfer then opens the log, takes the run
 * lock, logs on, enters the host root, compares, logs off and settles the lock. A watch brackets
 * several passes with BeginWatch and EndWatch, and m_pass holds what has to last from one pass to
 * the next. Other threads may read or stop the job meanwhile, so folders, counters and cause are
 * kept under m_stateLock, the transfer log under m_logLock and the pool pointer under m_poolLock.
 */
#include "site/sync_job.h"

#include "ftp/file_entry.h"
#include "site/directory_compare.h"
#include "site/dry_run_actions.h"
#include "site/element_operations.h"
#include "site/folder_scope.h"
#include "site/host_cache_file.h"
#include "site/lock_file.h"
#include "site/sync_ftp_site.h"
#include "site/time_difference.h"
#include "site/time_difference_rules.h"
#include "site/transfer_pool.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace {

std::string ToHostSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Local paths use "/" here too, so a folder typed with backslashes reads the same way.
std::string ToLocalSlashes(std::string path) {
    return ToHostSlashes(std::move(path));
}

// stat follows links, so a link to a folder counts as one; a path that cannot be read does not.
bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folders "a" and "b/c" give "/a, /b/c".
std::string FolderList(const FolderScope& folders) {
    std::string text;
    for (const std::string& folder : folders.Folders())
        text += (text.empty() ? "/" : ", /") + folder;
    return text;
}

} // namespace

SyncJob::SyncJob(VirtualFTPSite& session, const CSyncFtpSite& settings)
    : m_session(session), m_settings(settings) {}

SyncJob::~SyncJob() = default;

void SyncJob::Close() {
    m_session.m_bStop = 1;
    m_gate.Close();
}

void SyncJob::Clear() {
    {
        std::lock_guard lock(m_stateLock);
        m_strCurrentLocalFolder.clear();
        m_strCurrentHostFolder.clear();
        m_counters = SyncCounters();
        m_runCause = FtpResult();
    }
    m_nTimeDifference = 0;
    m_strHostBaseFolder.clear();
}

void SyncJob::ForceEnd() {
    // Raised first, because Run tests this flag before it settles the run end and gives the
    // session its former output back.
    m_bForcedEnd = true;
    m_runEnd = SyncRunEnd::Stopped;
    m_session.m_bStop = 1;
    m_gate.Close();
    {
        // Without a pool the file under way is left to its question, as ever.
        std::lock_guard lock(m_poolLock);
        if (m_pool) {
            m_pool->Abort();
            m_session.AbortTransfer();
        }
    }
    std::lock_guard lock(m_logLock);
    m_transferLog.Close();
}

void SyncJob::AbortTransfers() {
    m_session.AbortTransfer();
    std::lock_guard lock(m_poolLock);
    if (m_pool)
        m_pool->Abort();
}

// The pool is only borrowed. Its users hold this lock for the whole call, so once
// LendPool(nullptr) has returned none of them is still inside the pool and its owner may destroy
// it.
void SyncJob::LendPool(TransferPool* pool) {
    std::lock_guard lock(m_poolLock);
    m_pool = pool;
}

std::vector<std::string> SyncJob::FilesInFlight() const {
    std::lock_guard lock(m_poolLock);
    return m_pool ? m_pool->InFlight() : std::vector<std::string>();
}

std::string SyncJob::CurrentLocalFolder() const {
    std::lock_guard lock(m_stateLock);
    return m_strCurrentLocalFolder;
}

std::string SyncJob::CurrentHostFolder() const {
    std::lock_guard lock(m_stateLock);
    return m_strCurrentHostFolder;
}

SyncCounters SyncJob::Counters() const {
    std::lock_guard lock(m_stateLock);
    return m_counters;
}

// Named after the cache file, so runs that would share a cache file in one local root also meet at
// one lock.
std::string SyncJob::RunLockName() const {
    return m_session.CacheFileName() + ".lock";
}

bool SyncJob::StopRequested() const {
    return m_session.m_bStop != 0;
}

void SyncJob::SetCurrentLocalFolder(const std::string& folder) {
    std::lock_guard lock(m_stateLock);
    m_strCurrentLocalFolder = folder;
}

void SyncJob::SetCurrentHostFolder(const std::string& folder) {
    std::lock_guard lock(m_stateLock);
    m_strCurrentHostFolder = folder;
}

void SyncJob::Bump(std::int32_t SyncCounters::*counter) {
    std::lock_guard lock(m_stateLock);
    ++(m_counters.*counter);
}

// Both change under one lock, so a reader of Counters never sees a file counted without its bytes.
void SyncJob::CountCopy(std::int32_t SyncCounters::*counter, std::int64_t bytes) {
    std::lock_guard lock(m_stateLock);
    ++(m_counters.*counter);
    m_counters.bytesCopied += bytes;
}

// The latest failure wins, except that NotLoggedOn is kept only while no other is known: after a
// lost connection the later operations fail for want of a logon, and that must not hide the first
// cause. A success is ignored, so callers may pass any result.
void SyncJob::NoteFailure(const FtpResult& failure) {
    std::lock_guard lock(m_stateLock);
    if (!failure && (failure.cause != FtpCause::NotLoggedOn || m_runCause))
        m_runCause = failure;
}

FtpResult SyncJob::RunCause() const {
    std::lock_guard lock(m_stateLock);
    return m_runCause;
}

// With clusters of 4096 a file of 5000 bytes counts as 2 * 4096 = 8192, one of 4096 as 4096 and an
// empty one as 0. A cluster size of 0 means no rounding and also keeps the division from failing.
// The sum wraps at 2^32.
void SyncJob::CountIntoVolume(const CFileEntry& entry, std::int32_t clusterSize) {
    const std::uint32_t size = std::uint32_t(entry.m_nSize);
    const std::uint32_t cluster = std::uint32_t(clusterSize);
    const std::uint32_t used =
        cluster == 0 ? size : cluster * (size / cluster + (size % cluster != 0));
    std::lock_guard lock(m_stateLock);
    m_counters.usedVolume += used;
    ++(entry.IsDirectory() ? m_counters.dirsProcessed : m_counters.filesProcessed);
}

// The callback runs with the log's lock held, so ForceEnd cannot close the log in the middle of a
// write.
void SyncJob::Record(const std::function<void(CTransferLog&)>& write) {
    std::lock_guard lock(m_logLock);
    write(m_transferLog);
}

Prompter::Answer SyncJob::ShowMessage(const std::string& text, Prompter::Icon icon,
                                      Prompter::Buttons buttons) {
    return m_gate.Message(text, icon, buttons);
}

// The closing message belongs here and not in Run, because the passes of a watch go through Run
// and would each show one.
std::int32_t SyncJob::RunAndReport(const SyncEnvironment& environment, const SyncRules& rules) {
    const std::int32_t result = Run(environment, rules, nullptr);
    if (m_confirmation.ReportAfterTransfer())
        ShowMessage(result ? "転送を完了しました。" : "転送を中断しました。",
                    Prompter::Information);
    return result;
}

std::int32_t SyncJob::Run(const SyncEnvironment& environment, const SyncRules& rules,
                          std::vector<PlanStep>* plan) {
    SessionOutput* const previousOutput = m_session.Output();
    Prompter* const previousPrompter = m_session.GetPrompter();
    m_gate.Open(environment.output, environment.prompter);
    m_session.SetOutput(&m_gate, m_settings.m_nMaxLogLines);
    m_session.SetPrompter(&m_gate);

    // Steps has rules of its own since Compare still has to fill in the time difference.
    Steps run{environment, plan, rules, nullptr};
    if (plan)
        run.actions = std::make_unique<DryRunActions>(*this, run.rules, *plan);
    else
        run.actions =
            std::make_unique<ElementOperations>(*this, run.rules, environment.connections);
    // Failed means that no closer reason is known. Transfer may narrow it to LocalFileSystem or
    // LogonFailed, and only a reason still at Failed can become Stopped below.
    m_runEnd = SyncRunEnd::Failed;
    const std::int32_t result = Transfer(run);
    // After a forced end the gate is closed and stays with the session, so a thread that is
    // winding down does not get the former output and prompter back.
    if (!m_bForcedEnd) {
        // A stop that made the logon fail is still a logon failure.
        if (result)
            m_runEnd = SyncRunEnd::Done;
        else if (StopRequested() && m_runEnd == SyncRunEnd::Failed)
            m_runEnd = SyncRunEnd::Stopped;
        m_session.SetOutput(previousOutput, m_settings.m_nMaxLogLines);
        m_session.SetPrompter(previousPrompter);
    }
    return result;
}

// Clears the stop flags once for the whole watch, as Transfer leaves them alone while
// m_pass.watching is set. The gate is opened here as well, so lines logged between passes reach
// the views; each Run then finds the gate as the previous output and puts it back. The caller must
// hand the returned output to EndWatch.
SessionOutput* SyncJob::BeginWatch(const SyncEnvironment& environment) {
    m_session.m_bStop = 0;
    m_session.m_bAbort = 0;
    m_pass = PassLimits();
    m_pass.watching = true;
    m_watchState = WatchState::Waiting;
    SessionOutput* const previousOutput = m_session.Output();
    m_gate.Open(environment.output, environment.prompter);
    m_session.SetOutput(&m_gate, m_settings.m_nMaxLogLines);
    return previousOutput;
}

bool SyncJob::RunPass(const SyncEnvironment& environment, const SyncRules& rules,
                      const FolderScope* folders) {
    if (folders)
        m_session.Log("変更を転送します: " + FolderList(*folders));
    // The scope is borrowed for this pass only and cleared afterwards, so m_pass keeps no pointer
    // to a scope that may be gone.
    m_pass.folders = folders;
    const bool ok = Run(environment, rules, nullptr) != 0;
    m_pass.folders = nullptr;
    return ok;
}

void SyncJob::EndWatch(SessionOutput* previousOutput) {
    // The last pass left the cache in step: the lock file goes as after a run.
    if (m_runLock.Held() && !m_runLock.CacheUntrusted())
        m_runLock.CacheSaved();
    // FinishRun keeps the lock while watching, so it is released here.
    LetGoOfRunLock();
    m_pass = PassLimits();
    m_watchState = WatchState::Off;
    if (!m_bForcedEnd)
        m_session.SetOutput(previousOutput, m_settings.m_nMaxLogLines);
}

// m_bStop is 0 while running, 1 for a full stop and 2 for a stop of this pass only. The exchange
// succeeds only from 0, so a full stop already asked for is not weakened to 2.
void SyncJob::StopPass() {
    int running = 0;
    m_session.m_bStop.compare_exchange_strong(running, m_pass.watching ? 2 : 1);
}

// Turns a 2 back into 0 and returns true, after which the watch may go on. A 1 stays as it is and
// gives false.
bool SyncJob::TakePassStop() {
    int passStopped = 2;
    return m_session.m_bStop.compare_exchange_strong(passStopped, 0);
}

// With "/srv" as the current directory, the setting "pages\..\out\" becomes "/srv/pages/../out/",
// then "/srv/out/" and at last "/srv/out"; an empty setting gives "/srv". The ".." is resolved in
// the text alone, without following links. A root of "/" keeps its slash. False when the result is
// not an existing folder.
bool SyncJob::LocalRoot(std::string& root) const {
    std::error_code error;
    root = ToLocalSlashes(m_settings.Mirror().localFolder);
    root = std::filesystem::absolute(root.empty() ? "." : root, error).lexically_normal().string();
    if (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return !error && IsFolder(root);
}

std::int32_t SyncJob::Transfer(Steps& run) {
    bool logOpened = true;
    const std::string& logPath = m_settings.TransferLogPath();
    if (!run.plan && !logPath.empty()) {
        std::lock_guard lock(m_logLock);
        logOpened = m_transferLog.Open(logPath);
    }
    // Asked before the run counts as running, so a refusal can return without FinishRun.
    if (!logOpened && ShowMessage("ﾛｸﾞﾌｧｲﾙの作成に失敗しました。ﾛｸﾞが取れませんが続けますか？",
                                  Prompter::Error, Prompter::YesNo) != Prompter::AnswerYes) {
        m_runEnd = SyncRunEnd::LocalFileSystem;
        return 0;
    }

    // A watch keeps a stop that arrives between its passes.
    if (!m_pass.watching) {
        m_session.m_bStop = 0;
        m_session.m_bAbort = 0;
    }
    m_bSiteBusy = false;
    // From here on each return has to go through FinishRun, which clears this flag and closes the
    // log.
    m_bRunning = true;
    Record([](CTransferLog& log) { log.ClearIgnoredErrors(); });
    {
        std::lock_guard lock(m_stateLock);
        m_counters = SyncCounters();
        m_runCause = FtpResult();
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
    // Taken before the logon, so a refused run does not reach the host or load a cache that
    // another run is about to change.
    if (!TakeRunLock(localRoot, run.plan != nullptr)) {
        FinishRun(false);
        return 0;
    }

    const FtpResult logon = m_session.Logon(localRoot);
    NoteFailure(logon);
    const bool loggedOn = bool(logon);
    Record([&](CTransferLog& log) {
        log.Logon(loggedOn, m_settings.Connection().host, std::time(nullptr));
    });
    if (!loggedOn) {
        ShowMessage("ﾛｸﾞｲﾝに失敗しました。\nﾈｯﾄﾜｰｸが接続してない、ｲﾝﾀｰﾈｯﾄへの接続方法が合わない、\n"
                    "ﾕｰｻﾞ名とﾊﾟｽﾜｰﾄﾞが間違っていないか確認してください。",
                    Prompter::Error);
        m_runEnd = SyncRunEnd::LogonFailed;
        FinishRun(false);
        return 0;
    }
    // Without a host folder in the settings this login folder serves as the host root, since
    // EnterHostRoot then stays where it is.
    std::string loginFolder;
    m_session.GetCurDir(loginFolder);
    m_session.DetectSeparator(loginFolder);
    SetCurrentHostFolder(loginFolder);
    // Has to follow the logon, which loads the cache file: discarded earlier, the cache would
    // simply be loaded again.
    TrustCacheOrNot(run.plan != nullptr);
    if (!run.plan)
        RemoveLeftParts();

    const std::int32_t result = EnterHostRoot(run) && Compare(run);
    // What a preview read stays out of the cache file; the next logon loads the file again.
    if (run.plan)
        m_session.DiscardCache();
    m_session.Logoff();
    // Comes after the logoff, because it goes by whether the cache was saved, and before
    // FinishRun, which may release the lock.
    SettleRunLock(localRoot, run.plan != nullptr);
    FinishRun(true);
    // A complete comparison still counts as failed when its cache could not be saved.
    return result && !m_session.CacheSaveFailed();
}

bool SyncJob::EnterHostRoot(Steps& run) {
    const std::string root = ToHostSlashes(m_settings.Mirror().hostFolder);
    if (root.empty())
        return true;
    // Two rounds at most: if the folder cannot be entered it is made, and if it still cannot be
    // entered after that, the run gives up instead of asking again.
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

// True when the difference would need a probe and is therefore taken as 0. Other kinds of setting
// give false and are worked out by Compare as in a real run. Needs run.plan.
bool SyncJob::PreviewTimeDifference(Steps& run) {
    const std::string& setting = m_settings.Mirror().timeDifference;
    if (ClassifyTimeDifferenceSetting(setting) != TimeDifferenceKind::Probe)
        return false;
    // Measuring writes and deletes the probe on the host, which a preview must not do.
    const std::string note = "assume time difference 0 (not measured: measuring writes the "
                             "probe file " +
                             setting + " on the host)";
    m_session.Log(note);
    run.plan->push_back({PlanStep::Note, false, note});
    return true;
}

// Settles the time difference, checks the lock file, walks both sides and waits for the copies.
// Settle stands to the left of the && so that it is called even when the walk has failed.
bool SyncJob::Compare(Steps& run) {
    // A preview that plans the host root folder has nothing on the host to look at.
    std::int32_t difference = 0;
    const bool plannedRoot = run.plan && !run.actions->HostSideExists();
    const bool unmeasured = plannedRoot || (run.plan && PreviewTimeDifference(run));
    // The first pass of a watch determines the difference and later passes reuse it. The flag is
    // set only after success, so a pass that failed here leaves the next one to try again.
    if (m_pass.keepTimeDifference)
        difference = m_nTimeDifference;
    else if (!unmeasured && !DetermineTimeDifference(m_session, m_settings.Mirror().timeDifference,
                                                     m_settings.Mirror().setPcClock != 0,
                                                     m_session.Clock(), difference))
        return false;
    m_pass.keepTimeDifference = m_pass.watching;
    m_nTimeDifference = difference;
    run.rules.timeDifference = difference;
    // Remembered because the walk changes the current local folder; it is put back at the end.
    const std::string localRoot = CurrentLocalFolder();
    if (!plannedRoot && !CheckLockAtStart(m_session, run.rules.lockCheck, run.rules.lockFileName,
                                          localRoot, m_strHostBaseFolder))
        return false;
    m_confirmation.BeginRun(difference);

    CDirectoryCompare compare(run.rules, *run.actions, m_confirmation, &m_gate, m_session.m_bStop);
    compare.LimitTo(m_pass.folders);
    bool result;
    // Any value other than 1 and 2 takes the local side as the reference. The second argument is
    // false when the host root is only planned and cannot be listed.
    switch (m_settings.Mirror().referenceSide) {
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
    // The files still on the way land before anything looks at the host again or saves the
    // cache, however the walk ended.
    result = run.actions->Settle() && result;
    // One such folder makes the whole run count as failed, even if all copies have landed: an
    // entry missing from a partly unreadable listing may still exist.
    for (const std::string& folder : compare.IncompleteFolders()) {
        m_session.Log("ERR>" + folder +
                      " の一覧に読めない行があったので、そこでは何も削除しませんでした。");
        if (run.plan)
            run.plan->push_back(
                {PlanStep::Note, true,
                 "nothing deleted in " + folder + ": its listing has unreadable lines"});
        result = false;
    }
    if (!plannedRoot && !CheckLockAtEnd(m_session, run.rules.lockCheck, run.rules.lockFileName,
                                        localRoot, m_strHostBaseFolder))
        return result;
    SetCurrentLocalFolder(localRoot);
    return result;
}

// The ignored errors are copied under the lock and shown after it is released, so an open message
// does not keep ForceEnd waiting for the log.
void SyncJob::FinishRun(bool showIgnoredErrors) {
    std::vector<std::string> ignored;
    {
        std::lock_guard lock(m_logLock);
        m_transferLog.Close();
        ignored = m_transferLog.IgnoredErrors();
    }
    if (showIgnoredErrors && !ignored.empty())
        m_gate.ShowIgnoredErrors(ignored);
    if (!m_pass.watching)
        LetGoOfRunLock();
    m_bRunning = false;
}

// The notes call into m_runLock, so they are taken off the session before the lock is released.
void SyncJob::LetGoOfRunLock() {
    m_session.SetDirectUploadNote(nullptr);
    m_session.SetPartNote(nullptr);
    m_runLock.Release();
}

bool SyncJob::WasCutShort(const std::string& hostPath) const {
    return m_runLock.WasCutShort(hostPath);
}

void SyncJob::Mended(const std::string& hostPath) {
    m_runLock.Mended(hostPath);
}

// False only when another run holds the site.
bool SyncJob::TakeRunLock(const std::string& localRoot, bool preview) {
    if (m_pass.watching && m_runLock.Held())
        return true;
    // LocalRoot leaves a trailing slash only on "/" itself, so "/srv/out" gains one here and "/"
    // does not become "//".
    const std::string folder = localRoot.back() == '/' ? localRoot : localRoot + "/";
    const std::string path = folder + RunLockName();
    // A preview writes nothing, and without a file there is no run to keep out.
    switch (m_runLock.Acquire(path, !preview)) {
    case RunLock::Result::Held:
        // From now on the session tells the lock which host files it writes in place and which
        // parts exist, so that the run after a killed one can find them.
        m_session.SetDirectUploadNote(
            [this](const std::string& hostPath) { m_runLock.NoteDirectUpload(hostPath); });
        m_session.SetPartNote([this](const std::string& hostPath, bool present) {
            m_runLock.NotePart(hostPath, present);
        });
        return true;
    case RunLock::Result::Absent:
        return true;
    case RunLock::Result::Failed:
        // A folder that takes no file cannot take the cache either; the run goes on unguarded.
        m_session.Log(path, " を作成できないので、同じｻｲﾄの転送が重なっても防げません。");
        return true;
    case RunLock::Result::Busy:
        break;
    }
    m_bSiteBusy = true;
    m_session.Log("ERR>", path, " を別の転送が使用中です。");
    ShowMessage("このｻｲﾄは別の転送が実行中です。\nその転送が終わってからもう一度実行してください。",
                Prompter::Error);
    return false;
}

// The question whether the cache can be trusted comes before MarkRunning, as it concerns the
// previous run and the new mark would blur the answer. An empty cache has nothing to discard and
// is passed over without a log line.
void SyncJob::TrustCacheOrNot(bool preview) {
    if (m_session.CacheOn() && m_runLock.CacheUntrusted() && m_session.Cache().FolderCount() > 0) {
        m_session.Log(
            "前回の転送が正常に終わらなかったので、ｷｬｯｼｭを使わずにﾎｽﾄの一覧を取り直します。");
        m_session.DiscardCache();
    }
    if (!preview)
        m_runLock.MarkRunning();
}

// Parts a killed run left where no listing may show them (the black-hole comparison lists
// nothing): each is deleted by its name.
void SyncJob::RemoveLeftParts() {
    // A part is struck off only once its deletion has succeeded; the others stay noted.
    for (const std::string& part : m_runLock.LeftParts())
        if (m_session.RemoveLeftPart(part))
            m_runLock.PartRemoved(part);
}

// When the cache file may be out of step, neither call is made and the mark set by MarkRunning
// stays, so the next run fetches the listings afresh. With the cache switched off, that is the
// case as long as an old cache file exists.
void SyncJob::SettleRunLock(const std::string& localRoot, bool preview) {
    // Without the cache only a cache file left from earlier runs can be out of step.
    const bool inStep = m_session.CacheOn()
                            ? !m_session.CacheSaveFailed()
                            : !HostCacheFileExists(m_session.CacheFilePath(localRoot));
    // A watch keeps its file, so that no other run can take a new one between passes.
    if (!preview && inStep)
        m_pass.watching ? m_runLock.ClearMark() : m_runLock.CacheSaved();
}
