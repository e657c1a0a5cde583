#pragma once

#include "cli/exit_status.h"
#include "cli/run_options.h"
#include "cli/terminal_io.h"
#include "cli/terminal_streams.h"
#include "site/plan_step.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// What one site's run (or preview) did, for the summary and the exit status.
struct SiteRunResult {
    ExitStatus status = kExitDone;
    SyncCounters counters;
    std::int64_t bytes = 0;
    double seconds = 0;
    // The preview's steps: the whole output of --dry-run.
    std::vector<PlanStep> plan;
    // Set when --max-delete refused the run: the deletions it would have made.
    long long refusedDeletions = -1;
};

// Runs the loaded site of `document` as `options` ask (without touching the document): a
// preview first where --dry-run, --max-delete or the progress totals need one, then the
// transfer on its worker, which the stop signals may stop (StopSignals).
SiteRunResult RunSite(CSyncFtpSite& site, const std::string& document, const RunOptions& options,
                      TerminalStreams& streams);

// How a transfer asks: on the terminal when there is one, every question answered yes with
// `yes`; `onUnanswered` ends what the question belonged to.
TerminalPrompter::Options TransferAsking(const TerminalStreams& streams, bool yes,
                                         std::function<void()> onUnanswered);
// The clock rule before a transfer, its lines in the FTP command log.
std::function<bool()> ClockRuleBeforeTransfer(Prompter& prompter, SessionOutput& output);
// What this run alone changes of the site's rules: --no-delete and --exclude.
void ApplyOneRunRules(CSyncFtpSite& site, const RunOptions& options);
// Reads a site document for a run; kExitDone, or the status after saying why on `err`.
ExitStatus LoadSiteForRun(const std::string& document, CSyncFtpSite& site,
                          SiteDocumentFields& fields, std::ostream& err);
// The transfer log of a run of `document` today, as the settings name it; empty: none.
std::string TransferLogPathFor(const std::string& document);

// Planned deletions: each file, and each folder once with all it holds.
long long PlannedDeletions(const std::vector<PlanStep>& plan);
