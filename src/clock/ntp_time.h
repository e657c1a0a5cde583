#pragma once

#include <cstdint>

// An SNTP time stamp: seconds since 1900-01-01 00:00 UTC and a binary fraction of a second.
struct NtpTimestamp {
    std::uint32_t seconds = 0;
    std::uint32_t fraction = 0;
};

// Seconds from 1900 to 1970.
inline constexpr std::uint32_t kNtpUnixOffset = 2208988800u;

// Microseconds since 1970 to a time stamp (seconds modulo 2^32, fraction truncated).
NtpTimestamp NtpFromMicros(std::int64_t micros);

// A time stamp to microseconds since 1970 (fraction truncated). The 32-bit seconds wrap in
// February 2036, so they are read by their top bit: set means 1968-2036 (era 0), clear means
// 2036-2104 (era 1). Times past 2038 therefore stay right, up to 2104.
std::int64_t MicrosFromNtp(const NtpTimestamp& stamp);
