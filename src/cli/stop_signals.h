#pragma once

#include <cstdint>

class CSyncFtpSite;

// SIGINT, SIGTERM and SIGHUP while veltrane-sync runs its sites, from construction to
// destruction. SIGTERM and SIGHUP stop the run as if "stop now" had been answered: the file in
// progress is abandoned (its part removed), then the run ends as a stopped run does, with the
// cache saved and the transfer log written. Ctrl+C asks about the file in progress when there
// is a terminal to ask on, and stops it now otherwise. A second signal of any kind ends the run
// at once, without waiting for the worker: a killed run's leftovers are the next run's to clear.
class StopSignals {
  public:
    explicit StopSignals(bool canAsk);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A signal arrived: runs that follow are stopped before they start a transfer.
    bool Received() const;
};

// Waits for the site's worker, acting on the signals that arrive meanwhile; the worker's exit
// code.
std::int32_t WaitForRun(CSyncFtpSite& site);
