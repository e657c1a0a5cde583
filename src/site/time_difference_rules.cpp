/*
 * Holds the arithmetic for time differences, free of any connection or clock. A setting is first
 * classified by its opening character, and a signed one is turned into seconds. The other
 * functions format a span for the log, find the part to correct on the PC clock and drop
 * differences too small to matter.
 */
#include "site/time_difference_rules.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// For a negative span the parts are negative or zero, since integer division truncates toward
// zero.
struct SpanParts {
    std::int32_t days, hours, minutes, seconds;
};

// Days are written without padding, the other fields with at least two digits. False for an
// unknown letter lets the caller copy the text unchanged.
bool AppendSpanField(std::string& text, char field, const SpanParts& parts) {
    std::int32_t value = 0;
    switch (field) {
    case 'D':
        text += std::to_string(parts.days);
        return true;
    case 'H':
        value = parts.hours;
        break;
    case 'M':
        value = parts.minutes;
        break;
    case 'S':
        value = parts.seconds;
        break;
    default:
        return false;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%02d", value);
    text += number;
    return true;
}

} // namespace

// Only the first character counts: "+abc" is Fixed and comes out as 0, it is never taken for a
// probe name.
TimeDifferenceKind ClassifyTimeDifferenceSetting(const std::string& setting) {
    if (setting.empty())
        return TimeDifferenceKind::None;
    if (setting[0] == '+' || setting[0] == '-')
        return TimeDifferenceKind::Fixed;
    return TimeDifferenceKind::Probe;
}

// "+5.5" gives 19800 and "-9.0" gives -32400. Text after the number is ignored, so "+5x" is 5
// hours, and a setting without a readable number gives 0.
std::int32_t FixedTimeDifference(const std::string& setting) {
    if (ClassifyTimeDifferenceSetting(setting) != TimeDifferenceKind::Fixed)
        return 0;
    const char* first = setting.data() + 1;
    const char* last = setting.data() + setting.size();
    double hours = 0;
    // Only digits or a point begin a number here: from_chars would also take a second sign
    // ("--5") and the words "inf" and "nan".
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.') ||
        std::from_chars(first, last, hours, std::chars_format::fixed).ec != std::errc())
        return 0;
    // Limited to the range of the result first, because converting a larger double to an integer
    // is undefined.
    const double seconds = std::trunc((setting[0] == '-' ? -hours : hours) * 3600);
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds < low ? low : seconds > high ? high : seconds);
}

// 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds. A lone "%" at the end or
// before an unknown letter is copied as it stands.
std::string TimeSpanText(const std::string& format, std::int32_t seconds) {
    const SpanParts parts{seconds / 86400, seconds / 3600 - 24 * (seconds / 86400),
                          seconds / 60 - 60 * (seconds / 3600), seconds - 60 * (seconds / 60)};
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            AppendSpanField(text, format[i + 1], parts))
            ++i;
        else
            text += format[i];
    }
    return text;
}

// Gives the distance to the nearest whole hour, from -1800 to 1800. 9 h 05 min leaves 300; 9 h 55
// min leaves 3300, which becomes -300. Exactly half an hour keeps its sign.
std::int32_t ClockCorrection(std::int32_t difference) {
    std::int32_t r = difference % 3600;
    if (r < -1800)
        r += 3600;
    else if (r > 1800)
        r -= 3600;
    return r;
}

// Division drops the seconds, so 179 counts as 2 minutes and becomes 0, while 180 is kept in full;
// negative values behave alike.
std::int32_t WithoutMeasuringNoise(std::int32_t difference) {
    const std::int32_t minutes = difference / 60;
    return minutes >= -2 && minutes <= 2 ? 0 : difference;
}
