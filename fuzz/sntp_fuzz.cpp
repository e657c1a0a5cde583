// SNTP answers: only a whole packet is read.
#include "clock/sntp_packet.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SntpAnswer answer;
    const bool read =
        ParseSntpAnswer(std::string_view(reinterpret_cast<const char*>(data), size), answer);
    FUZZ_CHECK(!read || size == kSntpPacketSize);
    return 0;
}
