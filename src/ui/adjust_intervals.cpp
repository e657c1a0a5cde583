/*
 * Maps between the interval choices, by their position, and seconds. A month counts as 30 days and
 * a year as 365, so three months are 90 * 86400 = 7776000.
 */
#include "ui/adjust_intervals.h"

const std::vector<AdjustInterval>& AdjustIntervals() {
    static const std::vector<AdjustInterval> intervals{
        {"毎回", 0},        {"1日", 86400},      {"3日", 259200},
        {"1週間", 604800},  {"2週間", 1209600},  {"1ヶ月", 2592000},
        {"3ヶ月", 7776000}, {"6ヶ月", 15552000}, {"1年", 31536000}};
    return intervals;
}

int AdjustIntervalIndex(std::int32_t seconds) {
    const auto& intervals = AdjustIntervals();
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        // Only an exact match counts: 90000 seconds lies between two entries and gives -1.
        if (intervals[i].seconds == seconds)
            return static_cast<int>(i);
    }
    return -1;
}

std::int32_t AdjustIntervalSeconds(int index, std::int32_t fallback) {
    const auto& intervals = AdjustIntervals();
    if (index < 0 || index >= static_cast<int>(intervals.size()))
        return fallback;
    return intervals[static_cast<std::size_t>(index)].seconds;
}
