/*
 * Hands the command line to RunSyncCommand and returns its exit status.
 */
#include "cli/sync_command.h"

int main(int argc, char** argv) {
    return RunSyncCommand(argc, argv);
}
