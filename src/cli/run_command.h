#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_streams.h"

// veltrane-sync [--dry-run] [-q] [--yes] SITE.vlt [SITE2.vlt ...]: runs each site document's
// transfer and, after a success, the next site document it names. The FTP command log goes to
// `out`, questions and the progress line to `err`. With --dry-run each site is only compared
// and the plan printed; nothing changes on either side and no transfer log is written.
// Returns the exit status (cli/exit_status.h).
int RunTransferCommand(const ParsedOptions& options, TerminalStreams& streams);
