#include "cli/sync_command.h"

#include "cli/list_command.h"
#include "cli/run_command.h"
#include "cli/show_command.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage: veltrane-sync [OPTION]... SITE.vlt [SITE2.vlt ...]\n"
    "       veltrane-sync --show SITE.vlt\n"
    "Mirror the sites described by Veltrane site documents, without a display.\n"
    "\n"
    "      --show     print every setting of the site document as JSON and exit\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n";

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
