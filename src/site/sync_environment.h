#pragma once

#include <functional>

class Prompter;
class SessionOutput;

// What a run talks to. Both may be called from the worker thread.
struct SyncEnvironment {
    Prompter* prompter = nullptr;         // questions, confirmations
    SessionOutput* output = nullptr;      // FTP command log, progress, rate, caption
    std::function<bool()> beforeTransfer; // the clock rule before a transfer; false: do not start
    bool delHostFirst = false;            // SyncProp/DelHostFirst
    int connections = 1;                  // files may move side by side on this many sessions
};
