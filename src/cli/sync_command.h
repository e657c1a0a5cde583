#pragma once

#include "cli/terminal_streams.h"

#include <string>
#include <vector>

// veltrane-sync: the program's unattended side, without a display. `args` without the
// program's name. Returns the exit status (cli/exit_status.h).
int RunSyncProgram(const std::vector<std::string>& args, TerminalStreams& streams);

// The same on the process's own streams.
int RunSyncCommand(int argc, char** argv);
