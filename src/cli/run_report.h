#pragma once

#include "cli/run_options.h"
#include "cli/site_run.h"
#include "cli/terminal_streams.h"

#include <string>

// What a site's run says when it ends: the plan of --dry-run, the one-line summary (none with
// -q), the reason of a failure on the error stream, or all of it as JSON lines with --json.
void ReportSite(const std::string& document, const SiteRunResult& result, const RunOptions& options,
                TerminalStreams& streams);

// A site document that could not be opened: its JSON line with --json.
void ReportUnopened(const std::string& document, ExitStatus status, const RunOptions& options,
                    TerminalStreams& streams);

// "logon or connection failed" for kExitConnection, ...
const char* StatusText(ExitStatus status);
