#pragma once

#include "clock/ntp_time.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kSntpPacketSize = 48;

// A client request: all zero but byte 0 (leap 0, version 1, mode 3 = 0x0B) and the transmit
// time stamp at offset 40, big-endian.
std::string BuildSntpRequest(const NtpTimestamp& transmit);

// The time stamps a server's answer carries.
struct SntpAnswer {
    // A server that cannot give the time still answers: a kiss-o'-death (stratum 0), an
    // unsynchronised clock (leap indicator 3) or no transmit time. Such an answer sets no clock.
    bool usable = false;
    NtpTimestamp originate; // T1: the server's copy of the request's transmit time
    NtpTimestamp receive;   // T2: when the server received the request
    NtpTimestamp transmit;  // T3: when the server sent the answer
};

// False unless `packet` is exactly 48 bytes; `usable` tells whether it gives the time.
bool ParseSntpAnswer(std::string_view packet, SntpAnswer& answer);
