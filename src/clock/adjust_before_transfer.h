#pragma once

#include "clock/sntp_query.h"

#include <cstdint>
#include <functional>
#include <string>

class Prompter;
class SettingsStore;
class SystemClock;

// The clock rule a transfer starts with (the GUI's run command and veltrane-sync call it before
// the worker starts). Returns whether the transfer may go on.
// - "NTPAdjust" Enable off, or fewer than Span seconds since LastAdjustTime: true, nothing is
//   asked or logged. (With the default LastAdjustTime of 1980 the first transfer after
//   enabling always adjusts; Span 0 adjusts before every transfer.)
// - Otherwise Adjust runs. On success its result text goes to `log` (the FTP command log) and
//   the result is true. On failure, after Adjust's own message, the person is asked
//   "転送を続けますか？" (question icon, Yes/No): Yes gives true, anything else false.
bool AdjustBeforeTransfer(Prompter& prompter, SystemClock& clock, SettingsStore& store,
                          const std::function<void(const std::string&)>& log,
                          std::uint16_t port = kSntpPort);
