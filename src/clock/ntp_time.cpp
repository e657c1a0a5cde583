/*
 * Converts both ways, in integer arithmetic, between signed microseconds since 1970 and the 32-bit
 * seconds and fraction of a time stamp.
 */
#include "clock/ntp_time.h"

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kEraSeconds = std::int64_t{1} << 32;

} // namespace

NtpTimestamp NtpFromMicros(std::int64_t micros) {
    std::int64_t seconds = micros / kMicrosPerSecond;
    std::int64_t rest = micros % kMicrosPerSecond;
    // Division rounds toward zero, so a time before 1970 steps down one second: -1 becomes second
    // -1 and rest 999999, which keeps the fraction non-negative.
    if (rest < 0) {
        --seconds;
        rest += kMicrosPerSecond;
    }
    NtpTimestamp stamp;
    stamp.seconds = static_cast<std::uint32_t>(seconds + kNtpUnixOffset);
    stamp.fraction = static_cast<std::uint32_t>((rest << 32) / kMicrosPerSecond);
    return stamp;
}

std::int64_t MicrosFromNtp(const NtpTimestamp& stamp) {
    const bool eraZero = (stamp.seconds & 0x80000000u) != 0;
    const std::int64_t seconds =
        std::int64_t{stamp.seconds} + (eraZero ? 0 : kEraSeconds) - kNtpUnixOffset;
    // Truncating here and in NtpFromMicros can lose a microsecond: 1 becomes fraction 4294, which
    // reads back as 0.
    const std::int64_t micros = (std::int64_t{stamp.fraction} * kMicrosPerSecond) >> 32;
    return seconds * kMicrosPerSecond + micros;
}
