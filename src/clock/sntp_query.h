#pragma once

#include <cstdint>
#include <string>

class SystemClock;

inline constexpr std::uint16_t kSntpPort = 123;
inline constexpr int kSntpAnswerWindowMs = 1000;

// The four moments of one exchange, in microseconds since 1970: T1 the request's transmit time
// as the server copied it, T2 the server's receipt, T3 its answer, T4 the PC clock on arrival.
struct SntpSample {
    std::int64_t t1 = 0, t2 = 0, t3 = 0, t4 = 0;

    // What to add to the PC clock: ((T2 - T1) + (T3 - T4)) / 2.
    std::int64_t OffsetMicros() const { return ((t2 - t1) + (t3 - t4)) / 2; }
    double Offset() const { return static_cast<double>(OffsetMicros()) / 1e6; }
};

// One SNTP request to `server` (a dotted IPv4 address, else a name to look up) at `port`, and
// its answer within 1000 ms. Only a 48-byte datagram from the server's address and port that
// carries back this request's transmit time and gives the time is the answer; anything else is
// ignored. False for
// an unresolvable name, a failed send, or no answer in time.
bool QuerySntp(const std::string& server, std::uint16_t port, const SystemClock& clock,
               SntpSample& sample);
