/*
 * Keeps a site's host in step with its local folder until the watch is ended, and turns the way it
 * ended into an exit status. RunWatchCommand checks the options, loads the site, chooses the
 * password and refuses a site whose reference is the host, all before anything is started. Watch
 * then builds the output, the prompter and the environment that points to both, starts the site's
 * watch and waits for it. Those objects live on Watch's stack, so the wait must finish before it
 * returns.
 */
#include "cli/watch_command.h"

#include "cli/exit_status.h"
#include "cli/run_options.h"
#include "cli/run_output.h"
#include "cli/site_password.h"
#include "cli/site_run.h"
#include "cli/stop_signals.h"
#include "cli/subcommand.h"
#include "cli/terminal_io.h"
#include "platform/settings_store.h"
#include "platform/text_utils.h"
#include "site/connection_count.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include <cmath>
#include <ostream>

namespace {

// In seconds, and itself allowed. The usage message in RunWatchCommand names the same limit, so
// the two must change together.
constexpr double kLongestSettle = 3600;

// The settle delay in milliseconds; false for anything but a number of seconds in range.
bool SettleDelay(const ParsedOptions& options, std::chrono::milliseconds& delay) {
    // Without the option the delay is one second. "1.5" gives 1500 milliseconds, and "0.0004"
    // rounds to 0.
    const std::string text = options.Value("settle", "1");
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, as strtod leaves `end` on its terminator and it would
    // pass as 0. "2s" stops at the 's' and is refused. strtod also accepts "inf" and "nan", which
    // isfinite turns away. `delay` is left untouched on failure.
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0 ||
        seconds > kLongestSettle)
        return false;
    delay = std::chrono::milliseconds(std::llround(seconds * 1000));
    return true;
}

int Watch(CSyncFtpSite& site, const std::string& document, const RunOptions& options,
          std::chrono::milliseconds settle, TerminalStreams& streams) {
    // A watch keeps its command log on standard output as it goes (-q: its error lines).
    const bool quiet = options.quiet;
    RunOutput output({quiet ? nullptr : &streams.out, streams.out, false,
                      streams.errIsTerminal ? &streams.err : nullptr},
                     [&site] { return site.CurrentLocalFolder(); });
    // A question nobody answers ends that pass; a server that did not prove who it is ends the
    // watch, since every later pass would meet it again.
    bool peerRefused = false;
    TerminalPrompter::Options asking =
        TransferAsking(streams, options.yes, [&site] { site.StopPass(); });
    asking.trustedFingerprint = options.trustedFingerprint;
    asking.acceptedHostKey = options.acceptedHostKey;
    // Refusal is kept in a local flag because it decides the exit status after the run. All hooks
    // must be in `asking` before the prompter is constructed from it.
    asking.onPeerRefused = [&] {
        peerRefused = true;
        site.StopRequest();
    };
    TerminalPrompter prompter(streams.in, streams.err, asking);
    SyncEnvironment environment{&prompter, &output, {}, false};
    environment.delHostFirst = SettingsStore().ReadInt("SyncProp", "DelHostFirst", 0) != 0;
    // A number given on the command line wins over the stored one.
    environment.connections = options.parallel.value_or(StoredConnections(site.Connection()));
    environment.beforeTransfer = ClockRuleBeforeTransfer(prompter, output);
    site.SetTransferLogPath(TransferLogPathFor(document));
    // Created before the watch starts, so a signal that arrives during the start is already noted.
    const StopSignals signals(streams.inputIsTerminal);
    if (!site.StartWatch(environment, settle))
        return kExitSomeFailed;
    const std::int32_t code = WaitForRun(site);
    const std::string name = "veltrane-sync: " + EscapeControls(document);
    // The particular causes are tested before the general result: a refused server first, then a
    // site held by another run. Neither gets the "watch ended" line.
    if (peerRefused)
        return kExitConnection;
    if (site.SiteWasBusy()) {
        streams.err << name << ": another run holds the site\n";
        return kExitSiteBusy;
    }
    streams.err << name
                << (code > 0 ? ": watch ended, the host is in step\n"
                             : ": watch ended with changes not transferred\n");
    // A positive code wins over a signal, so a watch stopped by a signal with the host in step
    // still returns kExitDone. With a code of 0 or less, the signal decides between stopped and
    // failed.
    return code > 0 ? kExitDone : signals.Received() ? kExitStopped : kExitSomeFailed;
}

} // namespace

int RunWatchCommand(const ParsedOptions& parsed, TerminalStreams& streams) {
    std::chrono::milliseconds settle{};
    if (!SettleDelay(parsed, settle)) {
        streams.err << "veltrane-sync: --settle takes a number of seconds from 0 to 3600\n";
        return kExitUsage;
    }
    RunOptions options;
    if (std::string error; !TakeRunOptions(parsed, options, error))
        return ReportUsageError(streams.err, error);
    // Only the first document is watched; TakeRunOptions must have delivered at least one.
    const std::string document = options.documents.front();
    CSyncFtpSite site;
    SiteDocumentFields fields;
    if (const ExitStatus status = LoadSiteForRun(document, site, fields, streams.err);
        status != kExitDone)
        return status;
    if (std::string error; !ChooseRunPassword(site, document, options.passwordFile, error)) {
        streams.err << "veltrane-sync: " << EscapeControls(error) << '\n';
        return kExitLocalFileSystem;
    }
    // The reference side is known only once the document is loaded, so this usage error comes
    // later than the others.
    if (site.Mirror().referenceSide == 1) {
        streams.err << "veltrane-sync: " << EscapeControls(document)
                    << ": the host is this site's reference; only a site whose reference is "
                       "this computer (mirror or upload only) can be watched\n";
        return kExitUsage;
    }
    // Applied to the loaded site just before the watch, after the checks above have seen the
    // document's own values.
    ApplyOneRunRules(site, options);
    return Watch(site, document, options, settle, streams);
}
