#pragma once

#include "site/sync_ftp_site.h"

#include <chrono>
#include <thread>

// Runs the site's transfer on its worker, as the views start it, and waits for its exit code;
// -100 when it does not start.
inline std::int32_t RunToEnd(CSyncFtpSite& site, Prompter& prompter, SessionOutput& output) {
    SyncEnvironment environment{&prompter, &output, {}, false};
    if (!site.Start(environment))
        return -100;
    while (!site.WorkerEnded())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return site.ExitCode();
}
