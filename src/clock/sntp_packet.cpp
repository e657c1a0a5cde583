/*
 * Lays out the 48-byte request and takes an answer apart at fixed offsets. Both directions go
 * through big-endian helpers, so the machine's own byte order plays no part. The helpers check no
 * bounds: the request is created at full size, and an answer's size is tested before a field is
 * read.
 */
#include "clock/sntp_packet.h"

namespace {

void PutBe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

std::uint32_t Be32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the bytes
    // already shifted up.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

NtpTimestamp StampAt(std::string_view bytes, std::size_t at) {
    return {Be32(bytes, at), Be32(bytes, at + 4)};
}

} // namespace

std::string BuildSntpRequest(const NtpTimestamp& transmit) {
    std::string packet(kSntpPacketSize, '\0');
    packet[0] = 0x0B;
    PutBe32(packet, 40, transmit.seconds);
    PutBe32(packet, 44, transmit.fraction);
    return packet;
}

bool ParseSntpAnswer(std::string_view packet, SntpAnswer& answer) {
    if (packet.size() != kSntpPacketSize)
        return false;
    answer.originate = StampAt(packet, 24);
    answer.receive = StampAt(packet, 32);
    answer.transmit = StampAt(packet, 40);
    // The leap indicator is the top two bits: 0xC0 shifted by 6 gives 3. An answer that gives no
    // time still returns true, so a caller must test `usable` as well.
    const auto leap = static_cast<unsigned char>(packet[0]) >> 6;
    const auto stratum = static_cast<unsigned char>(packet[1]);
    answer.usable = leap != 3 && stratum != 0 &&
                    (answer.transmit.seconds != 0 || answer.transmit.fraction != 0);
    return true;
}
