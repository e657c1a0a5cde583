#pragma once

#include "site/sync_ftp_site.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class Prompter;
class SessionOutput;

// What the sync view shows of a run, each value read on its own under the site's lock, so
// the values of one reading need not agree with each other.
struct SyncRunStatus {
    std::string localFolder;
    std::string hostFolder;
    SyncCounters counters;
    // ">>> name" / "<<< name" of the files moving on the run's extra connections.
    std::vector<std::string> filesInFlight;
};

// The transfer of the document's current site, as the sync view drives it. None of these
// waits for the worker.
class SyncRun {
  public:
    virtual ~SyncRun() = default;

    // Starts the worker with the transfer log at `logPath` (empty: no log). False when no run
    // started (one is registered, or the clock rule said no).
    virtual bool Start(const std::string& logPath, Prompter& prompter, SessionOutput& output) = 0;
    // Starts a watch instead: the transfer, then one over the folders that change each time
    // the local tree has been quiet for `settle`, until a stop request.
    virtual bool StartWatch(const std::string& logPath, Prompter& prompter, SessionOutput& output,
                            std::chrono::milliseconds settle) = 0;
    // The site's reference is the local side: its edits can be watched.
    virtual bool CanWatch() const = 0;
    virtual CSyncFtpSite::WatchState Watch() const = 0;
    // True when no worker runs (any more).
    virtual bool WorkerEnded() = 0;
    // A run ended by force still winds its connections down: no run starts until it has.
    virtual bool WindingDown() const = 0;
    // The ended run's result: non-zero success, -1 after a forced end.
    virtual std::int32_t ExitCode() const = 0;
    // Sets the stop flag and returns its previous value.
    virtual int StopRequest() = 0;
    // Ends the worker at once; the run reports -1.
    virtual void ForcedEnd() = 0;
    virtual SyncRunStatus Status() const = 0;
};
