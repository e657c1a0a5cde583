#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_streams.h"

// veltrane-sync --show SITE.vlt: writes every setting of the site document to `out` as one
// JSON object, the password masked. A document that cannot be read writes its messages to
// `err`. Returns the exit status: 0 shown, 5 not readable, 1 not a site document.
int RunShowCommand(const ParsedOptions& options, TerminalStreams& streams);
