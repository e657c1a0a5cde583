/*
 * Holds the fixed table that ties each selecting option to its run function, its argument limits
 * and the other options it accepts.
 */
#include "cli/subcommand.h"

#include "cli/list_command.h"
#include "cli/run_command.h"
#include "cli/show_command.h"
#include "cli/tools_command.h"
#include "cli/watch_command.h"

#include <limits>

namespace {

// Stands for no upper limit on the arguments.
constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

// The row order is the order of the usage lines. Names in `takes` are matched with a space on both
// sides, so a list split over two literals must keep the space at the break, or two names would
// fuse into one.
constexpr Subcommand kSubcommands[] = {
    {nullptr, "[OPTION...] SITE.vlt [SITE2.vlt ...]", 1, kAny, RunTransferCommand,
     "password-file trust-fingerprint accept-host-key dry-run quiet verbose yes json log-file "
     "no-delete exclude max-delete parallel"},
    {"list", "--list SITE.vlt [HOSTPATH] [-v]", 1, 2, RunListCommand,
     "password-file trust-fingerprint accept-host-key verbose"},
    {"show", "--show SITE.vlt", 1, 1, RunShowCommand, ""},
    {"broken-links", "--broken-links SITE.vlt [--network]", 1, 1, RunBrokenLinksCommand, "network"},
    {"unused-files", "--unused-files SITE.vlt", 1, 1, RunUnusedFilesCommand, ""},
    {"katakana", "--katakana SITE.vlt [--convert]", 1, 1, RunKatakanaCommand, "convert"},
    {"local-links", "--local-links SITE.vlt [--convert]", 1, 1, RunLocalLinksCommand, "convert"},
    {"watch", "--watch SITE.vlt [--settle SECONDS]", 1, 1, RunWatchCommand,
     "password-file trust-fingerprint accept-host-key settle quiet yes no-delete exclude "
     "parallel"},
};

} // namespace

// The span points into static storage and stays valid for the whole program.
std::span<const Subcommand> SubcommandTable() {
    return kSubcommands;
}
