#pragma once

#include "ftp/ftp_result.h"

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
    kExitLogonRefused = 7,
};

// The status of a run that failed on `cause`: 7 a refused logon, 3 the connection (or no
// password), 5 the local file system, 4 a stop; every other cause (and none known) is 1.
ExitStatus ExitStatusFor(FtpCause cause);
