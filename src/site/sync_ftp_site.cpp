#include "site/sync_ftp_site.h"

#include <climits>
#include <system_error>

namespace {

// The exit code while the worker has not reported yet.
constexpr std::int32_t kPending = INT32_MIN;

} // namespace

CSyncFtpSite::CSyncFtpSite() {
    ResetToNew();
}

void CSyncFtpSite::ResetToNew() {
    m_strLocalFolder.clear();
    m_strHostFolder.clear();
    m_bCacheHostListings = 1;
    SetDefaults();
}

void CSyncFtpSite::SetDefaults() {
    CFtp::SetDefaults();
    m_nReferenceSide = 0;
    m_nTargetCase = 0;
    m_bCaseConversion = 0;
    m_strCaseExemptTypes = ".class";
    m_nChangeDetection = 0;
    m_nReserved1 = m_nReserved2 = m_nReserved3 = m_nReserved4 = 0;
    m_bNoCopyToHost = m_bNoCopyToLocal = m_bNoDeleteFiles = m_bNoDeleteDirs = 0;
    m_bNoTimeAdjust = 0;
    m_strTimeDifference = "veltrtdf.htm";
    m_nTimeTolerance = 1;
    m_nClusterSize = 512;
    m_bLockCheck = 0;
    m_strLockFileName = "Veltrane.TransLock";
    m_nJointWorkPort = 1024;
    m_strAsciiTypes = ".cgi;.pl;.log";
    m_strExclusionFileName = "Veltrane.exclude.txt";
    m_strExcludedNames = ".bak;.tmp;.cache;bin;cgi-bin;log;wswork";
    m_strPermissionTypes = ".cgi;.pl";
    m_nPermissionNumber = 755;
    m_bSetPcClock = 0;
    m_bIgnoreTransferErrors = 0;
    m_bIncludeDoubleByteNames = 0;
    ClearRunState();
}

CSyncFtpSite::~CSyncFtpSite() {
    m_job.Close();
    if (m_worker.joinable())
        m_worker.join();
}

void CSyncFtpSite::ClearRunState() {
    m_job.Clear();
    m_nExitCode = 0;
    m_bFullTraversal = false;
    m_strTransferLogPath.clear();
}

bool CSyncFtpSite::Start(const SyncEnvironment& environment) {
    return Launch(environment, [this, environment, rules = Rules(environment.delHostFirst)] {
        return m_job.RunAndReport(environment, rules);
    });
}

bool CSyncFtpSite::StartWatch(const SyncEnvironment& environment,
                              std::chrono::milliseconds settle) {
    // Edits are made locally: a site that follows the host has nothing to watch.
    if (m_nReferenceSide == 1)
        return false;
    return Launch(environment, [this, environment, rules = Rules(environment.delHostFirst),
                                settle] { return m_job.Watch(environment, rules, settle); });
}

bool CSyncFtpSite::Launch(const SyncEnvironment& environment, std::function<std::int32_t()> body) {
    if (m_bWorkerRegistered)
        return false;
    if (m_worker.joinable()) {
        if (!m_bWorkerDone)
            return false; // a forcibly ended worker is still winding down
        m_worker.join();
    }
    if (environment.beforeTransfer && !environment.beforeTransfer())
        return false;
    m_bWorkerDone = false;
    m_job.Arm();
    m_nExitCode = kPending;
    try {
        m_worker = std::thread([this, body = std::move(body)] {
            const std::int32_t result = body();
            std::int32_t pending = kPending;
            m_nExitCode.compare_exchange_strong(pending, result);
            m_bWorkerDone = true;
        });
    } catch (const std::system_error&) {
        m_nExitCode = 0;
        return false;
    }
    m_bWorkerRegistered = true;
    return true;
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
    rules.caseConversion = m_bCaseConversion != 0;
    rules.targetCase = m_nTargetCase;
    rules.caseExemptTypes = m_strCaseExemptTypes;
    rules.changeDetection = m_nChangeDetection;
    rules.noCopyToHost = m_bNoCopyToHost != 0;
    rules.noCopyToLocal = m_bNoCopyToLocal != 0;
    rules.noDeleteFiles = m_bNoDeleteFiles != 0;
    rules.noDeleteDirs = m_bNoDeleteDirs != 0;
    rules.noTimeAdjust = m_bNoTimeAdjust != 0;
    rules.timeDifference = m_job.TimeDifference();
    rules.timeTolerance = m_nTimeTolerance;
    rules.asciiTypes = m_strAsciiTypes;
    rules.ignoreTransferErrors = m_bIgnoreTransferErrors != 0;
    rules.includeDoubleByteNames = m_bIncludeDoubleByteNames != 0;
    rules.exclusionFileName = m_strExclusionFileName;
    rules.excludedNames = m_strExcludedNames;
    rules.excludePatterns = m_extraExclusions;
    rules.fullTraversal = m_bFullTraversal;
    rules.delHostFirst = delHostFirst;
    rules.permissionTypes = m_strPermissionTypes;
    rules.permissionNumber = m_nPermissionNumber;
    rules.clusterSize = m_nClusterSize;
    rules.lockCheck = m_bLockCheck != 0;
    rules.lockFileName = m_strLockFileName;
    return rules;
}

std::int32_t CSyncFtpSite::Preview(const SyncEnvironment& environment,
                                   std::vector<PlanStep>& plan) {
    // The session and the counters belong to a run that has not been collected.
    if (m_bWorkerRegistered)
        return 0;
    return m_job.Run(environment, Rules(environment.delHostFirst), &plan);
}
