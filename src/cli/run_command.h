#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_streams.h"

// veltrane-sync [OPTION...] SITE.vlt [SITE2.vlt ...]: runs each site document's transfer
// (site_run.h) and, after a success, the next site document it names; one summary line or JSON
// line per site on `out`, errors on `err`. With --dry-run each site is only compared and the
// plan printed; nothing changes on either side and no transfer log is written. Returns the
// exit status (cli/exit_status.h): the highest of the sites'.
int RunTransferCommand(const ParsedOptions& options, TerminalStreams& streams);
