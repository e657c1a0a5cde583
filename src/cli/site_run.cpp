/*
 * Carries one loaded site document through an unattended run and reduces the outcome to an exit
 * status, counters and times. LoadSiteForRun has to fill the site first; RunSite then finds the
 * password, previews the plan if something needs it, starts the transfer, waits for it and reads
 * the status. The prompter and the output are locals of RunSite that the site reaches through the
 * environment, so they must outlive the run. Settings such as logging and deletion order come from
 * the settings store, while command line options apply to this run only.
 */
#include "cli/site_run.h"

#include "cli/open_site.h"
#include "cli/run_output.h"
#include "cli/site_password.h"
#include "cli/stop_signals.h"
#include "cli/terminal_io.h"
#include "clock/adjust_before_transfer.h"
#include "platform/data_folders.h"
#include "platform/settings_store.h"
#include "platform/system_clock.h"
#include "platform/text_utils.h"
#include "site/connection_count.h"
#include "site/log_file_name.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::size_t TerminalWidth() {
    winsize size{};
    // One column less than the terminal has, so that the progress line does not fill the last one:
    // 120 columns give 119. Without a terminal or a reported width it is 79.
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col - 1 : 79;
}

// The order of the tests matters. An unanswered question makes the prompter request a stop, so the
// run may end as Stopped; testing the prompter before RunEnd keeps that from being reported as 4,
// a stop by the user.
ExitStatus StatusOf(const CSyncFtpSite& site, const TerminalPrompter& prompter, bool peerRefused) {
    if (site.SiteWasBusy())
        return kExitSiteBusy;
    if (peerRefused)
        return kExitConnection;
    if (prompter.PasswordUnanswered())
        return kExitConnection;
    if (prompter.Unanswered())
        return kExitSomeFailed; // a question that needed a person is no stop by the user
    switch (site.RunEnd()) {
    case SyncRunEnd::Done:
        // A run that reached its end still counts as partly failed when the prompter reported
        // failures on the way.
        return prompter.ReportedFailures() ? kExitSomeFailed : kExitDone;
    case SyncRunEnd::Stopped:
        return kExitStopped;
    case SyncRunEnd::LogonFailed:
        return site.RunCause().cause == FtpCause::LogonRefused ? kExitLogonRefused
                                                               : kExitConnection;
    case SyncRunEnd::LocalFileSystem:
        return kExitLocalFileSystem;
    case SyncRunEnd::Failed:
        break;
    }
    return ExitStatusFor(site.RunCause().cause);
}

// Appends what the run added to the daily transfer log to the --log-file copy.
class TransferLogCopy {
  public:
    // Create it before the run starts: it notes how long the daily log is now, and the destructor
    // copies only what lies beyond. A log growing from 1200 to 1500 bytes adds 300 bytes to the
    // copy.
    TransferLogCopy(const std::string& daily, const std::string& copy)
        : m_daily(daily), m_copy(copy) {
        std::error_code ignored;
        m_start = m_daily.empty() ? 0 : fs::file_size(m_daily, ignored);
        // No daily log yet: file_size fails and returns a huge value, so the start is set to 0 and
        // the whole new file is copied.
        if (ignored)
            m_start = 0;
    }
    ~TransferLogCopy() {
        // Equal paths mean the run wrote straight to the --log-file, and copying would append the
        // file to itself.
        if (m_daily.empty() || m_copy.empty() || m_daily == m_copy)
            return;
        std::ifstream in(m_daily, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(m_start));
        std::ofstream(m_copy, std::ios::binary | std::ios::app) << in.rdbuf();
    }

  private:
    std::string m_daily, m_copy;
    std::uintmax_t m_start = 0;
};

} // namespace

// An empty result means that logging is switched off; a missing setting counts as on. Failure to
// create the folder is ignored here.
std::string TransferLogPathFor(const std::string& document) {
    SettingsStore store;
    if (!store.ReadInt("SyncProp", "EnableLoging", 1))
        return std::string();
    const std::string folder = LogFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return TransferLogPath(folder, store.ReadString("SyncProp", "LogFileFormat", "%%s%m%d.txt"),
                           fs::path(document).filename().string(), std::time(nullptr));
}

TerminalPrompter::Options TransferAsking(const TerminalStreams& streams, bool yes,
                                         std::function<void()> onUnanswered) {
    TerminalPrompter::Options asking;
    asking.interactive = streams.inputIsTerminal;
    asking.yesToAll = yes;
    // Without a terminal on the input readSecret is left as it was constructed, so no password is
    // read from a pipe this way.
    if (streams.inputIsTerminal)
        asking.readSecret = ReadSecretFromTerminal;
    asking.onUnanswered = std::move(onUnanswered);
    return asking;
}

// The returned function holds references to both arguments and must not be called after they are
// gone. The settings are opened at the call, so it uses the values of that moment.
std::function<bool()> ClockRuleBeforeTransfer(Prompter& prompter, SessionOutput& output) {
    return [&prompter, &output] {
        SettingsStore store;
        return AdjustBeforeTransfer(
            prompter, RealSystemClock(), store,
            [&output](const std::string& line) { output.AppendLine(line); });
    };
}

// noDelete can only forbid deletions: without it the site's own mirror settings stay as they are.
// The changes are made to the site object in memory.
void ApplyOneRunRules(CSyncFtpSite& site, const RunOptions& options) {
    if (options.noDelete)
        site.Mirror().noDeleteFiles = site.Mirror().noDeleteDirs = 1;
    site.SetExtraExclusions(options.excludes);
}

ExitStatus LoadSiteForRun(const std::string& document, CSyncFtpSite& site,
                          SiteDocumentFields& fields, std::ostream& err) {
    SiteRecord record;
    const ExitStatus status = OpenSiteDocument(document, record, fields, err);
    // The record is handed over even after a failure, so callers must look at the status before
    // using the site.
    site.SetRecord(record);
    if (status != kExitDone)
        err << "veltrane-sync: " << EscapeControls(document) << ": cannot be opened\n";
    return status;
}

// A folder counts as one deletion just like a file, so two DeleteFile steps and one DeleteDir step
// make 3.
long long PlannedDeletions(const std::vector<PlanStep>& plan) {
    long long count = 0;
    for (const PlanStep& step : plan)
        count += step.kind == PlanStep::DeleteFile || step.kind == PlanStep::DeleteDir;
    return count;
}

SiteRunResult RunSite(CSyncFtpSite& site, const std::string& document, const RunOptions& options,
                      TerminalStreams& streams) {
    SiteRunResult result;
    const auto start = std::chrono::steady_clock::now();
    // The progress line shares the error stream with the messages; -q and --dry-run turn it off
    // even on a terminal.
    const bool progress = streams.errIsTerminal && !options.quiet && !options.dryRun;
    RunOutput output({options.verbose ? &streams.err : nullptr, streams.err, options.quiet,
                      progress ? &streams.err : nullptr, TerminalWidth()},
                     [&site] { return site.CurrentLocalFolder(); });
    output.CountInFlight([&site] { return static_cast<int>(site.FilesInFlight().size()); });
    TerminalPrompter::Options asking =
        TransferAsking(streams, options.yes, [&site] { site.StopRequest(); });
    asking.quiet = options.quiet;
    asking.trustedFingerprint = options.trustedFingerprint;
    asking.acceptedHostKey = options.acceptedHostKey;
    // A server that could not prove who it is was refused (set from the worker).
    std::atomic<bool> peerRefused{false};
    asking.onPeerRefused = [&peerRefused] { peerRefused = true; };
    TerminalPrompter prompter(streams.in, streams.err, asking);

    ApplyOneRunRules(site, options);
    SyncEnvironment environment{&prompter, &output, {}, false};
    environment.delHostFirst = SettingsStore().ReadInt("SyncProp", "DelHostFirst", 0) != 0;
    environment.connections = options.parallel.value_or(StoredConnections(site.Connection()));
    // Every return goes through here. The progress line is taken off first, as FlushHeldErrors
    // writes without erasing it; after a success the held errors are dropped unprinted.
    const auto finish = [&](ExitStatus status) {
        output.EndProgress();
        if (status != kExitDone)
            output.FlushHeldErrors();
        result.status = status;
        result.counters = site.Counters();
        result.bytes = result.counters.bytesCopied;
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    };

    // Comes before the preview and the start so that both have the password. An unreadable
    // password file ends the run with 5.
    if (std::string error; !ChooseRunPassword(site, document, options.passwordFile, error)) {
        streams.err << "veltrane-sync: " << error << '\n';
        return finish(kExitLocalFileSystem);
    }
    // The preview serves three purposes: the plan of --dry-run, the count for --max-delete and the
    // totals of the progress line. For the totals alone it runs only if m_bCacheHostListings is
    // set.
    if (options.dryRun || options.maxDelete || (progress && site.m_bCacheHostListings != 0)) {
        site.Preview(environment, result.plan);
        if (const ExitStatus status = StatusOf(site, prompter, peerRefused); status != kExitDone)
            return finish(status);
        if (options.dryRun)
            return finish(kExitDone);
        // The limit itself is still allowed: with 5, five planned deletions pass and six are
        // refused before anything is transferred. A limit of 0 refuses any deletion.
        if (options.maxDelete && PlannedDeletions(result.plan) > *options.maxDelete) {
            result.refusedDeletions = PlannedDeletions(result.plan);
            return finish(kExitSomeFailed);
        }
        output.SetPlan(result.plan);
    }
    // Set only after the preview, so neither a dry run nor a refused plan carries the clock rule.
    environment.beforeTransfer = ClockRuleBeforeTransfer(prompter, output);
    std::string logPath = TransferLogPathFor(document);
    // With the daily log off the run logs directly to the --log-file; both paths are then equal
    // and TransferLogCopy does nothing.
    if (logPath.empty())
        logPath = options.logFile;
    const TransferLogCopy copy(logPath, options.logFile);
    site.SetTransferLogPath(logPath);
    // When the start returns false, the status is 1 if a question went unanswered and otherwise 4;
    // StatusOf is not asked.
    if (!site.Start(environment))
        return finish(prompter.Unanswered() ? kExitSomeFailed : kExitStopped);
    // Must finish before the status is read and before this function returns, since the run uses
    // its locals and the log copy is made when `copy` is destroyed.
    WaitForRun(site);
    return finish(StatusOf(site, prompter, peerRefused));
}
