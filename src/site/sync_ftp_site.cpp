/*
 * Runs a site's SyncJob on a worker thread and keeps the settings the job works from. Start and
 * StartWatch hand Launch a function for the worker; its result lands in m_nExitCode, and
 * WorkerEnded collects the thread without waiting for it. m_bWorkerRegistered says that a run has
 * not been collected yet, m_bWorkerDone that the thread has run its steps. After a forced end the
 * two part ways: the run is collected at once while its thread may still be going, so the next
 * Launch or the destructor joins it.
 */
#include "site/sync_ftp_site.h"

#include "site/watch_loop.h"

#include <climits>
#include <system_error>
#include <utility>

namespace {

// The exit code while the worker has not reported yet.
constexpr std::int32_t kPending = INT32_MIN;

} // namespace

CSyncFtpSite::CSyncFtpSite() {
    ResetToNew();
}

// SetDefaults spares the folders and the cache switch, so the empty record has to follow it.
void CSyncFtpSite::ResetToNew() {
    SetDefaults();
    SetRecord({});
}

void CSyncFtpSite::SetDefaults() {
    CFtp::SetDefaults();
    // A fresh struct takes over the two folders and replaces the old one, so every other mirror
    // setting is reset without being named.
    MirrorSettings defaults;
    defaults.localFolder = std::move(m_mirror.localFolder);
    defaults.hostFolder = std::move(m_mirror.hostFolder);
    m_mirror = std::move(defaults);
    ClearRunState();
}

SiteRecord CSyncFtpSite::Record() const {
    return {Connection(), m_bCacheHostListings, m_mirror};
}

void CSyncFtpSite::SetRecord(const SiteRecord& record) {
    Connection() = record.connection;
    m_bCacheHostListings = record.cacheHostListings;
    m_mirror = record.mirror;
}

CSyncFtpSite::~CSyncFtpSite() {
    // The stop request must precede the join, since a watch ends only when asked to.
    m_job.Close();
    if (m_worker.joinable())
        m_worker.join();
}

// The extra exclusions are not part of this and outlive a reset.
void CSyncFtpSite::ClearRunState() {
    m_job.Clear();
    m_nExitCode = 0;
    m_bFullTraversal = false;
    m_strTransferLogPath.clear();
}

bool CSyncFtpSite::Start(const SyncEnvironment& environment) {
    // The rules are copied here, on the calling thread; the folders and the reference side are
    // read by the job from the live settings.
    return Launch(environment, [this, environment, rules = Rules(environment.delHostFirst)] {
        return m_job.RunAndReport(environment, rules);
    });
}

bool CSyncFtpSite::StartWatch(const SyncEnvironment& environment,
                              std::chrono::milliseconds settle) {
    // Edits are made locally: a site that follows the host has nothing to watch.
    if (m_mirror.referenceSide == 1)
        return false;
    return Launch(environment,
                  [this, environment, rules = Rules(environment.delHostFirst), settle] {
                      return WatchLoop::Run(m_job, environment, rules, settle);
                  });
}

bool CSyncFtpSite::Launch(const SyncEnvironment& environment, std::function<std::int32_t()> body) {
    if (m_bWorkerRegistered)
        return false;
    if (m_worker.joinable()) {
        if (!m_bWorkerDone)
            return false; // a forcibly ended worker is still winding down
        // Assigning to a std::thread that is still joinable would terminate the program.
        m_worker.join();
    }
    if (environment.beforeTransfer && !environment.beforeTransfer())
        return false;
    // These are set before the thread exists; set later, they could overwrite what a quick worker
    // has reported.
    m_bWorkerDone = false;
    m_job.Arm();
    m_nExitCode = kPending;
    try {
        m_worker = std::thread([this, body = std::move(body)] {
            const std::int32_t result = body();
            std::int32_t pending = kPending;
            // Only a pending code is replaced: if ForcedEnd has stored -1, a worker that then
            // returns 1 leaves the -1.
            m_nExitCode.compare_exchange_strong(pending, result);
            {
                // Set under the mutex, so WaitForWorker cannot miss the notification between its
                // test and its sleep.
                const std::lock_guard<std::mutex> lock(m_doneMutex);
                m_bWorkerDone = true;
            }
            m_done.notify_all();
        });
    } catch (const std::system_error&) {
        m_nExitCode = 0;
        return false;
    }
    m_bWorkerRegistered = true;
    return true;
}

void CSyncFtpSite::WaitForWorker(std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(m_doneMutex);
    m_done.wait_for(lock, most, [this] { return m_bWorkerDone.load(); });
}

bool CSyncFtpSite::WorkerEnded() {
    if (!m_bWorkerRegistered)
        return true;
    if (!m_job.ForcedEnded()) {
        if (!m_bWorkerDone)
            return false;
        m_worker.join();
    }
    m_bWorkerRegistered = false;
    return true;
}

void CSyncFtpSite::ForcedEnd() {
    if (!m_bWorkerRegistered || m_bWorkerDone)
        return;
    m_nExitCode = -1;
    m_job.ForceEnd();
}

SyncRules CSyncFtpSite::Rules(bool delHostFirst) const {
    SyncRules rules;
    rules.caseConversion = m_mirror.caseConversion != 0;
    rules.targetCase = m_mirror.targetCase;
    rules.caseExemptTypes = m_mirror.caseExemptTypes;
    rules.changeDetection = m_mirror.changeDetection;
    rules.readsArchive = m_mirror.changeDetection == 1 || m_mirror.referenceSide == 2;
    rules.noCopyToHost = m_mirror.noCopyToHost != 0;
    rules.noCopyToLocal = m_mirror.noCopyToLocal != 0;
    rules.noDeleteFiles = m_mirror.noDeleteFiles != 0;
    rules.noDeleteDirs = m_mirror.noDeleteDirs != 0;
    rules.noTimeAdjust = m_mirror.noTimeAdjust != 0;
    // Still the difference of the run before; SyncJob::Compare puts the current one into its own
    // copy.
    rules.timeDifference = m_job.TimeDifference();
    rules.timeTolerance = m_mirror.timeTolerance;
    rules.asciiTypes = m_mirror.asciiTypes;
    rules.ignoreTransferErrors = m_mirror.ignoreTransferErrors != 0;
    rules.includeDoubleByteNames = m_mirror.includeDoubleByteNames != 0;
    rules.exclusionFileName = m_mirror.exclusionFileName;
    rules.excludedNames = m_mirror.excludedNames;
    rules.excludePatterns = m_extraExclusions;
    rules.fullTraversal = m_bFullTraversal;
    rules.delHostFirst = delHostFirst;
    rules.permissionTypes = m_mirror.permissionTypes;
    rules.permissionNumber = m_mirror.permissionNumber;
    rules.clusterSize = m_mirror.clusterSize;
    rules.lockCheck = m_mirror.lockCheck != 0;
    rules.lockFileName = m_mirror.lockFileName;
    return rules;
}

std::int32_t CSyncFtpSite::Preview(const SyncEnvironment& environment,
                                   std::vector<PlanStep>& plan) {
    // The session and the counters belong to a run that has not been collected, or to one
    // ended by force that is still winding down.
    if (m_bWorkerRegistered || (m_worker.joinable() && !m_bWorkerDone))
        return 0;
    return m_job.Run(environment, Rules(environment.delHostFirst), &plan);
}
