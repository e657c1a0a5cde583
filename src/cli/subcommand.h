#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_streams.h"

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>

// One thing veltrane-sync does, chosen by an option of its own (--list) or, for the transfer,
// by none. Adding a subcommand is a file with its run function and one line in the table.
struct Subcommand {
    // The long option that selects it; nullptr for the transfer, which runs when none is given.
    const char* option;
    // Its arguments for the usage lines ("SITE.vlt [HOSTPATH]").
    const char* usage;
    std::size_t minArguments, maxArguments;
    int (*run)(const ParsedOptions& options, TerminalStreams& streams);
    // The other options it acts on, space-separated; any other one is refused rather than
    // passed over (a --no-delete that a command ignored would delete).
    const char* takes;
};

std::span<const Subcommand> SubcommandTable();

// Writes a bad command line's reason with a pointer to --help; returns kExitUsage.
int ReportUsageError(std::ostream& err, const std::string& message);
