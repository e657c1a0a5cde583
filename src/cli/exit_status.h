#pragma once

// veltrane-sync's exit statuses, by cause, so that scripts and cron can tell what went wrong.
// When several sites fail for different causes the most serious cause is reported.
enum ExitStatus : int {
    kExitDone = 0,
    kExitSomeFailed = 1,
    kExitUsage = 2,
    kExitConnection = 3,
    kExitStopped = 4,
    kExitLocalFileSystem = 5,
    kExitSiteBusy = 6,
};
