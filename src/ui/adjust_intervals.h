#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The choices of the clock adjustment's interval, with the seconds each stands for.
struct AdjustInterval {
    std::string text;
    std::int32_t seconds;
};

const std::vector<AdjustInterval>& AdjustIntervals();
// The index of the entry for `seconds`, or -1 when no entry has that many.
int AdjustIntervalIndex(std::int32_t seconds);
// The seconds of entry `index`, or `fallback` when there is no such entry.
std::int32_t AdjustIntervalSeconds(int index, std::int32_t fallback);
