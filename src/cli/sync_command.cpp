#include "cli/sync_command.h"

#include "cli/list_command.h"
#include "cli/run_command.h"
#include "cli/show_command.h"

#include <cstdio>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "Usage: veltrane-sync [--dry-run] [-q] [--yes] SITE.vlt [SITE2.vlt ...]\n"
    "       veltrane-sync --list SITE.vlt [HOSTPATH] [-v]\n"
    "       veltrane-sync --show SITE.vlt\n"
    "Mirror the sites described by Veltrane site documents, without a display.\n"
    "\n"
    "Each site document is transferred as its settings say; after a success the next site\n"
    "document it names is run too. The FTP command log goes to standard output, questions and\n"
    "a progress line per file to the terminal. The transfer log is written to the Log folder\n"
    "when EnableLoging is set (file name from LogFileFormat). Ctrl+C stops the run; a second\n"
    "Ctrl+C ends it at once.\n"
    "\n"
    "      --dry-run  log on and compare, then print what the run would do (plan: lines);\n"
    "                 nothing changes on either side, no transfer log or cache file is\n"
    "                 written, and a time difference that needs the probe file is taken as 0\n"
    "  -q, --quiet    print only the error lines of the FTP command log\n"
    "  -y, --yes      answer yes to every question; without it, and without a terminal, a\n"
    "                 question that needs a person ends the run\n"
    "      --list     list HOSTPATH (default: the site's host folder) as JSON lines, one per\n"
    "                 entry; -v also prints the FTP command log on standard error\n"
    "      --show     print every setting of the site document as JSON and exit\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Environment:\n"
    "  VELTRANE_PASSWORD  the password for a site document that stores none (otherwise it is\n"
    "                     asked on the terminal)\n"
    "  VELTRANE_SETTINGS  the settings file to use instead of ~/.config/Brackenby/Veltrane.conf\n"
    "\n"
    "Exit status: 0 when every run succeeded, 1 when one failed, was stopped or could not\n"
    "log on, 2 for a bad command line.\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int RunSyncCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::puts("veltrane-sync " VELTRANE_VERSION);
            return 0;
        }
    }
    if (argc >= 3 && std::string_view(argv[1]) == "--list")
        return RunListCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (argc == 3 && std::string_view(argv[1]) == "--show")
        return RunShowCommand(argv[2], std::cout, std::cerr);
    if (argc >= 2) {
        TerminalStreams streams{std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) != 0,
                                isatty(STDERR_FILENO) != 0};
        return RunTransferCommand(std::vector<std::string>(argv + 1, argv + argc), streams);
    }
    return Usage();
}
