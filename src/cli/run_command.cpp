#include "cli/run_command.h"

#include "cli/exit_status.h"
#include "cli/run_options.h"
#include "cli/run_report.h"
#include "cli/site_run.h"
#include "cli/stop_signals.h"
#include "cli/subcommand.h"
#include "platform/text_utils.h"
#include "site/site_chain.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include <algorithm>
#include <fstream>
#include <ostream>

namespace {

// One named document and the chain of next sites it starts.
ExitStatus RunChain(const std::string& first, const RunOptions& options, TerminalStreams& streams) {
    SiteChain chain;
    chain.Start(first);
    for (std::string document = first; !document.empty();) {
        CSyncFtpSite site;
        SiteDocumentFields fields;
        if (const ExitStatus status = LoadSiteForRun(document, site, fields, streams.err);
            status != kExitDone) {
            ReportUnopened(document, status, options, streams);
            return status;
        }
        const SiteRunResult result = RunSite(site, document, options, streams);
        ReportSite(document, result, options, streams);
        if (result.status != kExitDone)
            return result.status;
        const std::string current = document;
        // Follow writes the next path into document, so the current one is passed as a copy. The
        // loop ends when document is left empty.
        if (chain.Follow(current, fields.nextSitePath, document) == SiteChain::Step::Loop) {
            streams.err << "veltrane-sync: " << EscapeControls(document)
                        << " was already run in this chain; the chain ends here\n";
            // Every site up to here succeeded, so a loop is reported but does not count as a
            // failure.
            return kExitDone;
        }
    }
    return kExitDone;
}

// The --log-file must take lines before anything runs.
bool LogFileWritable(const std::string& path, std::ostream& err) {
    // Append mode keeps what the file holds and creates it when it does not exist yet.
    if (path.empty() || std::ofstream(path, std::ios::app))
        return true;
    err << "veltrane-sync: " << EscapeControls(path) << ": cannot be written\n";
    return false;
}

} // namespace

int RunTransferCommand(const ParsedOptions& parsed, TerminalStreams& streams) {
    RunOptions options;
    if (std::string error; !TakeRunOptions(parsed, options, error))
        return ReportUsageError(streams.err, error);
    if (!LogFileWritable(options.logFile, streams.err))
        return kExitLocalFileSystem;
    const StopSignals signals(streams.inputIsTerminal);
    int worst = kExitDone;
    for (const std::string& document : options.documents) {
        // The sites a signal kept from starting were stopped.
        if (signals.Received())
            return kExitStopped;
        worst = std::max<int>(worst, RunChain(document, options, streams));
        if (worst == kExitStopped)
            break;
    }
    // The last site's summary gave its status: a signal that stopped that run made it 4, one
    // that came after the run had ended (done or failed on its own) stopped nothing.
    return worst;
}
