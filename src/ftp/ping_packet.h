#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The ICMP echo bytes: the request this program sends and the check of what comes back.

// The text of every echo request; the request carries it with its terminating zero byte.
inline constexpr char kPingPayload[] = "Hi Who are you? I'm Veltrane.";

// The Internet checksum (RFC 1071) of `bytes`.
std::uint16_t IcmpChecksum(std::string_view bytes);

// An echo request (type 8) with the payload and a valid checksum.
std::string BuildEchoRequest(std::uint16_t id, std::uint16_t sequence);

// What a received packet means for the request `id`/`sequence`:
// Unrelated - not about our request (our own request seen on loopback, another program's
//             echo, a damaged packet): keep waiting;
// Reply     - the echo reply to it;
// Error     - an ICMP error report about it (unreachable, time exceeded, ...).
enum class EchoMatch { Unrelated, Reply, Error };

struct EchoPacketForm {
    bool withIpHeader; // raw sockets deliver the IP header, datagram sockets do not
    bool checkId;      // datagram sockets: the kernel picks the id and filters by it
};

// Checks one received packet. For a Reply, `dataIntact` tells whether the echoed data, read as
// a zero-terminated text, equals the payload text.
EchoMatch CheckEchoPacket(std::string_view packet, EchoPacketForm form, std::uint16_t id,
                          std::uint16_t sequence, bool& dataIntact);
