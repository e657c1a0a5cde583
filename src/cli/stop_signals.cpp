#include "cli/stop_signals.h"

#include "cli/exit_status.h"
#include "site/sync_ftp_site.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <unistd.h>

namespace {

// How long the worker may take to wind down after the second signal (its part of the file and
// the cache are written by then, unless the host does not answer).
constexpr auto kGraceAfterSecondSignal = std::chrono::seconds(2);

std::atomic<int> g_signals{0};
std::atomic<bool> g_askFirst{false};
std::atomic<bool> g_askable{false};

void OnSignal(int number) {
    if (g_signals.fetch_add(1) == 0)
        g_askFirst = number == SIGINT && g_askable;
}

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

void EndAtOnce(CSyncFtpSite& site) {
    site.AbortTransfers();
    site.ForcedEnd();
    const auto deadline = std::chrono::steady_clock::now() + kGraceAfterSecondSignal;
    while (!site.WorkerDone() && std::chrono::steady_clock::now() < deadline)
        site.WaitForWorker(std::chrono::milliseconds(5));
    if (!site.WorkerDone())
        ::_exit(kExitStopped);
}

} // namespace

StopSignals::StopSignals(bool canAsk) {
    g_signals = 0;
    g_askable = canAsk;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        ::sigaction(kHandled[i], &action, &g_previous[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i)
        ::sigaction(kHandled[i], &g_previous[i], nullptr);
}

bool StopSignals::Received() const {
    return g_signals > 0;
}

std::int32_t WaitForRun(CSyncFtpSite& site) {
    bool endedAtOnce = false;
    // Woken by the run's end at once; the signals are looked at every few milliseconds.
    while (!site.WorkerEnded()) {
        site.WaitForWorker(std::chrono::milliseconds(5));
        const int signals = g_signals;
        if (signals == 0)
            continue;
        // Again at every look: a run that was just starting clears the flag once.
        site.StopRequest();
        if (!g_askFirst || signals > 1)
            site.AbortTransfers();
        if (signals > 1 && !endedAtOnce) {
            endedAtOnce = true;
            EndAtOnce(site);
        }
    }
    return site.ExitCode();
}
