#pragma once

#include "ftp/ftp_result.h"
#include "ftp/prompter.h"
#include "site/plan_step.h"
#include "site/run_gate.h"
#include "site/run_lock.h"
#include "site/sync_counters.h"
#include "site/sync_environment.h"
#include "site/sync_rules.h"
#include "site/sync_run_end.h"
#include "site/transfer_confirmation.h"
#include "site/transfer_log.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFileEntry;
class CSyncFtpSite;
class ElementOperations;
class FolderScope;
class SessionOutput;
class TransferPool;
class VirtualFTPSite;

// The running work of a site: one run (or a watch's passes) over the site's session, with the
// state that belongs to it (counters, current folders, transfer log, confirmation, the gate to
// the views, the time difference, the run lock). It runs the steps from the logon to the
// logoff and the cache save; the operations count, log and ask through it. The reads of the
// counters and folders may come from any thread.
class SyncJob {
  public:
    enum class WatchState { Off, Waiting, Passing, HostAway };

    // `settings` is read at each step; `session` is the site's own FTP session and cache.
    SyncJob(VirtualFTPSite& session, const CSyncFtpSite& settings);
    ~SyncJob();
    SyncJob(const SyncJob&) = delete;
    SyncJob& operator=(const SyncJob&) = delete;

    // The steps of one run on the calling thread; `plan` set makes it a preview. The run's
    // result: non-zero when it completed.
    std::int32_t Run(const SyncEnvironment& environment, const SyncRules& rules,
                     std::vector<PlanStep>* plan);
    // Run, then the report after a transfer that the confirmation settings ask for.
    std::int32_t RunAndReport(const SyncEnvironment& environment, const SyncRules& rules);

    // A watch (see WatchLoop) is a row of passes between BeginWatch and EndWatch: the site's
    // lock is held across them, and a stop between passes is kept for the next one.
    // BeginWatch returns the session's output to give back to EndWatch.
    SessionOutput* BeginWatch(const SyncEnvironment& environment);
    // One pass over `folders` (none: the whole tree); false when it did not complete.
    bool RunPass(const SyncEnvironment& environment, const SyncRules& rules,
                 const FolderScope* folders);
    void EndWatch(SessionOutput* previousOutput);
    WatchState Watching() const { return m_watchState; }
    void SetWatchState(WatchState state) { m_watchState = state; }
    // Ends the pass under way but not the watch; a plain stop request outside a watch.
    void StopPass();
    // True, and the stop cleared, when StopPass ended the last pass of a watch.
    bool TakePassStop();
    // Lets go of the transfer log and of the views' output and questions at once, from any
    // thread; the run stops at its next check.
    void ForceEnd();
    bool ForcedEnded() const { return m_bForcedEnd; }
    // A new worker is about to run the job: a forced end of the last one is forgotten.
    void Arm() { m_bForcedEnd = false; }
    // Ends what runs as soon as it can without asking anyone (the site goes away).
    void Close();
    // Back to no run: folders, counters and the time difference cleared.
    void Clear();

    std::string CurrentLocalFolder() const;
    std::string CurrentHostFolder() const;
    SyncCounters Counters() const;
    SyncRunEnd RunEnd() const { return m_runEnd; }
    FtpResult RunCause() const;
    bool IsRunning() const { return m_bRunning && !m_bForcedEnd; }
    bool SiteWasBusy() const { return m_bSiteBusy; }
    std::int32_t TimeDifference() const { return m_nTimeDifference; }
    // The local folder setting as an absolute path; false when it is no folder.
    bool LocalRoot(std::string& root) const;
    const CSyncFtpSite& Settings() const { return m_settings; }
    // The file name of the site's run lock, which the walk leaves out of the local listings.
    std::string RunLockName() const;

    // What the operations reach through the job.
    VirtualFTPSite& Session() { return m_session; }
    bool StopRequested() const;
    void SetCurrentLocalFolder(const std::string& folder);
    void SetCurrentHostFolder(const std::string& folder);
    void Bump(std::int32_t SyncCounters::*counter);
    // A host file that the killed run before this one was writing in place: a part under the
    // real name until this run has put it right (Mended).
    bool WasCutShort(const std::string& hostPath) const;
    void Mended(const std::string& hostPath);
    // Counts a file copied whole (filesToHost or filesToLocal) with its size.
    void CountCopy(std::int32_t SyncCounters::*counter, std::int64_t bytes);
    // Keeps `failure` as what ended the run: the last failure noted, since the run goes on
    // after one it passes over, but "not logged on" after a failure keeps that one (its cause).
    void NoteFailure(const FtpResult& failure);
    // Counts an entry into the used volume (whole clusters of `clusterSize` bytes) and the
    // processed files or directories.
    void CountIntoVolume(const CFileEntry& entry, std::int32_t clusterSize);
    // Runs `write` on the open transfer log under its lock (a forced end closes it).
    void Record(const std::function<void(CTransferLog&)>& write);
    Prompter::Answer ShowMessage(const std::string& text, Prompter::Icon icon,
                                 Prompter::Buttons buttons = Prompter::Ok);
    // Ends every file transfer under way at its next block, the pool's too, as if the person
    // had answered "stop now"; any thread may call it.
    void AbortTransfers();
    // The transfer pool of the run under way, or none: a forced end stops its files too.
    void LendPool(TransferPool* pool);
    // ">>> name" / "<<< name" for each file moving on the pool's extra sessions now; empty on
    // one connection.
    std::vector<std::string> FilesInFlight() const;

  private:
    // How a watch's passes differ from a run; all off outside a watch.
    struct PassLimits {
        bool watching = false;                // the lock is held across passes, the stop flag kept
        const FolderScope* folders = nullptr; // none: the whole tree
        bool keepTimeDifference = false;      // measured once, by the first pass that could
    };
    // What one run carries from step to step.
    struct Steps {
        const SyncEnvironment& environment;
        std::vector<PlanStep>* plan;
        SyncRules rules;
        std::unique_ptr<ElementOperations> actions;
    };

    std::int32_t Transfer(Steps& run);
    bool EnterHostRoot(Steps& run);
    bool Compare(Steps& run);
    // True, with a note in the log and the plan, when a preview takes the difference as 0
    // because only measuring (which writes on the host) would give it.
    bool PreviewTimeDifference(Steps& run);
    // Closes the transfer log and shows the ignored errors of the run; lets go of the site.
    void FinishRun(bool showIgnoredErrors);
    void LetGoOfRunLock();
    // The site's run lock; false, with a message, when another run holds it.
    bool TakeRunLock(const std::string& localRoot, bool preview);
    // After the logon: a cache that a previous run left out of step is not used; a run (not a
    // preview) marks it so until it has saved the cache.
    void TrustCacheOrNot(bool preview);
    // After the logon: deletes the temporary uploads a killed run left.
    void RemoveLeftParts();
    // After the logoff: the mark goes when the cache file is in step with the host.
    void SettleRunLock(const std::string& localRoot, bool preview);

    VirtualFTPSite& m_session;
    const CSyncFtpSite& m_settings;

    mutable std::mutex m_stateLock; // the folders, counters and the run's cause
    std::string m_strCurrentLocalFolder;
    std::string m_strCurrentHostFolder;
    SyncCounters m_counters;
    FtpResult m_runCause;

    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bForcedEnd{false};
    std::atomic<SyncRunEnd> m_runEnd{SyncRunEnd::Done};
    std::atomic<bool> m_bSiteBusy{false};
    // Read by the sheet's next Start while a run measures it.
    std::atomic<std::int32_t> m_nTimeDifference{0};
    std::string m_strHostBaseFolder;

    RunLock m_runLock;
    std::mutex m_logLock;
    CTransferLog m_transferLog;
    CTransferConfirmation m_confirmation;
    RunGate m_gate;

    PassLimits m_pass;
    std::atomic<WatchState> m_watchState{WatchState::Off};

    mutable std::mutex m_poolLock;
    TransferPool* m_pool = nullptr;
};
