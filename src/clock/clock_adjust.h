#pragma once

#include "clock/sntp_query.h"

#include <cstdint>
#include <string>

class Prompter;
class SettingsStore;
class SystemClock;

// Sets the PC clock from the time server that the "NTPAdjust" settings name (at `port`, unless
// the name carries its own as "host:port"; tests point it at a loopback responder). Returns true
// once the clock was set: then `offset` holds the seconds it was moved by, and LastAdjustTime (the
// clock read after setting) is stored with the other settings. On failure shows, with an OK button,
// "NTPｻｰﾊﾞに接続できませんでした。" (no answer) or the offset with the reason the clock could not
// be set, stores nothing and returns false.
bool Adjust(Prompter& prompter, SystemClock& clock, SettingsStore& store, double& offset,
            std::uint16_t port = kSntpPort);

// What a successful Adjust reports: exactly right, put forward or set back by "%.3f" seconds.
std::string AdjustResultText(double offset);

// The clock adjustment command: Adjust, then its result with the information icon.
void RunAdjustCommand(Prompter& prompter, SystemClock& clock, SettingsStore& store,
                      std::uint16_t port = kSntpPort);
