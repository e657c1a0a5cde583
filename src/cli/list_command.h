#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_streams.h"

// veltrane-sync --list SITE.vlt [HOSTPATH] [-v]: logs on with the site's settings, lists
// HOSTPATH (default: the site's host folder, else the login folder) and writes one JSON object
// per entry to `out`: name, size, lastWrite (as listed, "YYYY-MM-DDTHH:MM:SS"), attributes,
// isDirectory. `-v` writes the FTP command log to `err`. The password is found as for a run
// (ChooseRunPassword). Returns the exit status, with the reason on `err`.
int RunListCommand(const ParsedOptions& options, TerminalStreams& streams);
