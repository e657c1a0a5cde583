#pragma once

#include "site/plan_step.h"
#include "site/site_record.h"
#include "site/sync_job.h"
#include "site/sync_rules.h"
#include "site/sync_run_end.h"
#include "site/virtual_ftp_site.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One registered site: the mirror's folders and the rules of a transfer, on top of the host
// cache and the FTP session that hold the cache switch and the connection settings. A run is
// the site's SyncJob on a worker thread of its own; the site starts, stops and reads it.
class CSyncFtpSite : public VirtualFTPSite {
  public:
    CSyncFtpSite();
    // Waits for a worker that is still winding down (also after a forced end).
    ~CSyncFtpSite() override;

    // Every setting back to its default, the session's first. The two folders keep their
    // values and the cache switch is left alone.
    void SetDefaults();
    // Back to the state of a newly created site: folders empty, cache on, every default.
    void ResetToNew();

    // Starts a transfer on a worker thread of its own. False while a worker is registered (or
    // a forcibly ended one is still winding down), or when beforeTransfer says no.
    bool Start(const SyncEnvironment& environment);
    // Starts a watch on the worker instead: one transfer, then a transfer over the folders that
    // changed each time the local tree has been quiet for `settle`, until a stop request. The
    // site stays locked for all of it. False as for Start, and for a site whose reference is
    // the host. The exit code is non-zero when the host was in step at the end.
    bool StartWatch(const SyncEnvironment& environment, std::chrono::milliseconds settle);
    using WatchState = SyncJob::WatchState;
    WatchState Watch() const { return m_job.Watching(); }
    // Ends the pass under way (a question nobody can answer) but not the watch; a plain stop
    // request outside a watch.
    void StopPass() { m_job.StopPass(); }
    // Never waits: true when there is no worker or it has ended (its exit code is then kept and
    // the worker forgotten).
    bool WorkerEnded();
    // The worker has run its steps to the end (also after a forced end); never waits.
    bool WorkerDone() const { return m_bWorkerDone; }
    // Waits until WorkerDone, at most `most`.
    void WaitForWorker(std::chrono::milliseconds most);
    // Non-zero: the collected run succeeded; -1 after a forced end.
    std::int32_t ExitCode() const { return m_nExitCode; }
    // Why the last run or preview ended.
    SyncRunEnd RunEnd() const { return m_job.RunEnd(); }
    // The failure that ended the last run or preview; success when none is known.
    FtpResult RunCause() const { return m_job.RunCause(); }
    // Sets the stop flag; returns its previous value.
    int StopRequest() { return m_bStop.exchange(1); }
    // The run reports -1 at once and lets go of the transfer log and of the views' output and
    // questions; the thread itself stops at its next check and is joined later.
    void ForcedEnd();
    bool IsRunning() const { return m_job.IsRunning(); }
    // The last run ended before logging on because another run held the site.
    bool SiteWasBusy() const { return m_job.SiteWasBusy(); }
    // Each read takes the job's lock for itself alone.
    std::string CurrentLocalFolder() const { return m_job.CurrentLocalFolder(); }
    std::string CurrentHostFolder() const { return m_job.CurrentHostFolder(); }
    SyncCounters Counters() const { return m_job.Counters(); }
    // Ends every file transfer of the run at its next block, those on extra connections too, as
    // if the person had answered "stop now"; any thread may call it.
    void AbortTransfers() { m_job.AbortTransfers(); }
    // ">>> name" / "<<< name" for each file moving on the run's extra connections now.
    std::vector<std::string> FilesInFlight() const { return m_job.FilesInFlight(); }
    // The transfer log of the next run; empty: none.
    void SetTransferLogPath(const std::string& path) { m_strTransferLogPath = path; }
    const std::string& TransferLogPath() const { return m_strTransferLogPath; }
    // Wildcard patterns of names the next runs leave out beside the site's own exclusions;
    // not stored in the document.
    void SetExtraExclusions(std::vector<std::string> patterns) {
        m_extraExclusions = std::move(patterns);
    }
    // While set, the temporary exclusions of the exclusion files are passed over.
    void ToggleFullTraversal() { m_bFullTraversal = !m_bFullTraversal; }
    bool FullTraversal() const { return m_bFullTraversal; }

    // A preview on the calling thread: logs on and compares like a run, but records into `plan`
    // what the run would do instead of doing it, and writes nothing: no transfer log, no cache
    // file, and no time-difference probe (a difference that only a probe would give is taken as
    // 0, with a note in the plan). Non-zero when the comparison completed; 0 at once while a
    // worker is registered or one ended by force is still winding down.
    std::int32_t Preview(const SyncEnvironment& environment, std::vector<PlanStep>& plan);

    // The run's view of the settings, with the time difference of the current run.
    SyncRules Rules(bool delHostFirst) const;
    std::int32_t TimeDifference() const { return m_job.TimeDifference(); }

    // The site's settings, put together from the layers that keep them.
    SiteRecord Record() const;
    // Hands each layer its part; an open connection keeps the settings it was opened with.
    void SetRecord(const SiteRecord& record);
    MirrorSettings& Mirror() { return m_mirror; }
    const MirrorSettings& Mirror() const { return m_mirror; }

  private:
    bool Launch(const SyncEnvironment& environment, std::function<std::int32_t()> body);
    void ClearRunState();

    MirrorSettings m_mirror;
    bool m_bFullTraversal = false;
    std::string m_strTransferLogPath;
    std::vector<std::string> m_extraExclusions;

    SyncJob m_job{*this, *this};
    std::thread m_worker;
    bool m_bWorkerRegistered = false;
    std::atomic<bool> m_bWorkerDone{false};
    std::mutex m_doneMutex;
    std::condition_variable m_done;
    std::atomic<std::int32_t> m_nExitCode{0};
};
