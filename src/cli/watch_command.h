#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_streams.h"

// veltrane-sync --watch SITE.vlt [--settle SECONDS] [-q] [--yes]: runs the site's transfer,
// then transfers the folders that change each time the local tree has been quiet for the
// settle delay, until a signal ends it. Returns the exit status (cli/exit_status.h): 0 when
// the host was in step at the end.
int RunWatchCommand(const ParsedOptions& options, TerminalStreams& streams);
