/*
 * Builds the echo request and judges received packets, without touching a socket. A received
 * packet first loses its IP header where the form has one, then must pass the checksum, and only
 * then is its type looked at. Replies and the requests quoted in error reports go through the same
 * comparison of id and sequence.
 */
#include "ftp/ping_packet.h"

namespace {

constexpr unsigned char kEchoReply = 0;
constexpr unsigned char kEchoRequest = 8;
constexpr std::size_t kIcmpHeaderSize = 8;

std::uint16_t Be16(std::string_view bytes, std::size_t at) {
    // Through unsigned char, because a plain char of 0x80 or more may be negative and would spoil
    // the other byte. The high byte comes first, whatever the machine's own order.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

void PutBe16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// Destination unreachable, source quench, redirect, time exceeded and parameter problem.
bool IsErrorType(unsigned char type) {
    return type == 3 || type == 4 || type == 5 || type == 11 || type == 12;
}

// Removes the IP header in front of an ICMP message; false when there is none to remove.
bool StripIpHeader(std::string_view& packet) {
    if (packet.size() < 20 || (static_cast<unsigned char>(packet[0]) >> 4) != 4)
        return false;
    // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes, and IP options make it
    // longer.
    const std::size_t length = (static_cast<unsigned char>(packet[0]) & 0x0F) * 4u;
    if (length < 20 || length > packet.size())
        return false;
    packet.remove_prefix(length);
    return true;
}

bool IsOurRequestHeader(std::string_view icmp, EchoPacketForm form, std::uint16_t id,
                        std::uint16_t sequence) {
    // The size test must come first, since Be16 does not check its range.
    return icmp.size() >= kIcmpHeaderSize && (!form.checkId || Be16(icmp, 4) == id) &&
           Be16(icmp, 6) == sequence;
}

// An error report quotes the IP header and the first 8 bytes of the packet it is about.
bool QuotesOurRequest(std::string_view icmp, EchoPacketForm form, std::uint16_t id,
                      std::uint16_t sequence) {
    // CheckEchoPacket has already made sure of 8 bytes, so substr cannot throw.
    std::string_view quoted = icmp.substr(kIcmpHeaderSize);
    // The order matters: StripIpHeader moves `quoted` on to the ICMP header, and the header test
    // proves that its first byte exists. The quoted packet is the one we sent, hence the request
    // type.
    return StripIpHeader(quoted) && IsOurRequestHeader(quoted, form, id, sequence) &&
           static_cast<unsigned char>(quoted[0]) == kEchoRequest;
}

} // namespace

std::uint16_t IcmpChecksum(std::string_view bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += Be16(bytes, i);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (bytes.size() % 2 != 0)
        sum += static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.back())) << 8;
    // One fold can carry again: 0x1FFFF becomes 0x10000, then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::string BuildEchoRequest(std::uint16_t id, std::uint16_t sequence) {
    std::string packet(kIcmpHeaderSize, '\0');
    packet[0] = static_cast<char>(kEchoRequest);
    PutBe16(packet, 4, id);
    PutBe16(packet, 6, sequence);
    packet.append(kPingPayload, sizeof kPingPayload);
    // Last, because the sum covers the whole packet and its own field must still be zero
    // meanwhile.
    PutBe16(packet, 2, IcmpChecksum(packet));
    return packet;
}

EchoMatch CheckEchoPacket(std::string_view packet, EchoPacketForm form, std::uint16_t id,
                          std::uint16_t sequence, bool& dataIntact) {
    if (form.withIpHeader && !StripIpHeader(packet))
        return EchoMatch::Unrelated;
    // Summed together with its correct checksum, a packet gives 0xFFFF, whose complement is 0.
    if (packet.size() < kIcmpHeaderSize || IcmpChecksum(packet) != 0)
        return EchoMatch::Unrelated;
    const auto type = static_cast<unsigned char>(packet[0]);
    if (IsErrorType(type))
        return QuotesOurRequest(packet, form, id, sequence) ? EchoMatch::Error
                                                            : EchoMatch::Unrelated;
    if (type != kEchoReply || packet[1] != 0 || !IsOurRequestHeader(packet, form, id, sequence))
        return EchoMatch::Unrelated;
    const std::string_view data = packet.substr(kIcmpHeaderSize);
    // Cut at the first zero byte, since the request carries the text's terminator too.
    dataIntact = data.substr(0, data.find('\0')) == kPingPayload;
    return EchoMatch::Reply;
}
