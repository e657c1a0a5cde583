#include "cli/sync_command.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage: veltrane-sync [OPTION]... SITE.vlt [SITE2.vlt ...]\n"
    "Mirror the sites described by Veltrane site documents, without a display.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n";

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
    std::fputs(kUsage, stderr);
    return 2;
}
