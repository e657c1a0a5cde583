#pragma once

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int kPingTimeoutMs = 3000;

// One ICMP echo to `host` (a dotted IPv4 address or a name; its first IPv4 address is used),
// waiting at most 3000 ms. Returns 1 when a valid reply came back, with the round-trip time,
// the replying address as dotted text and whether the echoed data came back intact; 0 for an
// empty or unresolvable name (errno EINVAL), no usable ICMP socket, a time-out or an error
// reply. Sent over an ICMP datagram socket where the system allows one, else a raw socket.
int Ping(const std::string& host, bool& dataIntact, std::uint32_t& roundTripMs,
         std::string& address);

// One echo, shaped like Ping without its host.
using PingEcho =
    std::function<int(bool& dataIntact, std::uint32_t& roundTripMs, std::string& address)>;

// The ping command's series of up to three echoes and the status-bar text it ends with:
// "ﾋﾟﾝｸﾞの応答なし" when the first echo fails, else the first echo's address and time (or the
// garbled-data text), then ", %dms" for the second and third echoes while they succeed.
std::string PingSeriesText(const PingEcho& echo);
