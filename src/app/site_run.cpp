/*
 * Drives a synchronisation or a watch on whichever site the document holds at the moment of the
 * call. Both ways of starting build the same environment first, and the remaining methods pass the
 * site's own state on to the view. Nothing about the run is stored here.
 */
#include "app/site_run.h"

#include "app/veltrane_doc.h"
#include "clock/adjust_before_transfer.h"
#include "ftp/session_output.h"
#include "platform/system_clock.h"
#include "site/connection_count.h"
#include "site/sync_ftp_site.h"

CSiteRun::CSiteRun(CVeltraneDoc& doc, SettingsStore& store, std::function<bool()> delHostFirst)
    : m_doc(doc), m_store(store), m_delHostFirst(std::move(delHostFirst)) {}

SyncEnvironment CSiteRun::Environment(const std::string& logPath, Prompter& prompter,
                                      SessionOutput& output) {
    // The log path goes to the site itself and not into the environment, so it is set before the
    // site starts.
    m_doc.Site().SetTransferLogPath(logPath);
    SyncEnvironment environment;
    environment.prompter = &prompter;
    environment.output = &output;
    // Asked at each start, so a changed setting counts from the next run on.
    environment.delHostFirst = m_delHostFirst();
    environment.connections = StoredConnections(m_doc.Site().Connection());
    // The callback holds references to the prompter and the output and a pointer to this object;
    // all three must live as long as it can be called.
    environment.beforeTransfer = [this, &prompter, &output] {
        return AdjustBeforeTransfer(
            prompter, RealSystemClock(), m_store,
            [&output](const std::string& line) { output.AppendLine(line); });
    };
    return environment;
}

bool CSiteRun::Start(const std::string& logPath, Prompter& prompter, SessionOutput& output) {
    return m_doc.Site().Start(Environment(logPath, prompter, output));
}

bool CSiteRun::StartWatch(const std::string& logPath, Prompter& prompter, SessionOutput& output,
                          std::chrono::milliseconds settle) {
    return m_doc.Site().StartWatch(Environment(logPath, prompter, output), settle);
}

bool CSiteRun::CanWatch() const {
    return m_doc.Site().Mirror().referenceSide != 1;
}

CSyncFtpSite::WatchState CSiteRun::Watch() const {
    return m_doc.Site().Watch();
}

bool CSiteRun::WorkerEnded() {
    return m_doc.Site().WorkerEnded();
}

bool CSiteRun::WindingDown() const {
    const CSyncFtpSite& site = m_doc.Site();
    // Both conditions are needed: an exit code other than -1 or a finished worker means the site
    // is no longer held. The frame counts this state as busy.
    return site.ExitCode() == -1 && !site.WorkerDone();
}

std::int32_t CSiteRun::ExitCode() const {
    return m_doc.Site().ExitCode();
}

int CSiteRun::StopRequest() {
    return m_doc.Site().StopRequest();
}

void CSiteRun::ForcedEnd() {
    m_doc.Site().ForcedEnd();
}

SyncRunStatus CSiteRun::Status() const {
    const CSyncFtpSite& site = m_doc.Site();
    SyncRunStatus status;
    status.localFolder = site.CurrentLocalFolder();
    status.hostFolder = site.CurrentHostFolder();
    status.counters = site.Counters();
    status.filesInFlight = site.FilesInFlight();
    return status;
}
