#pragma once

// veltrane-sync: the program's unattended side, without a display. Returns the exit status.
int RunSyncCommand(int argc, char** argv);
