/*
 * Shifts each byte by a position-dependent offset; both directions walk the same sequence, so one
 * undoes the other.
 */
#include "site/password_scramble.h"

#include <cstdint>

namespace {

// `direction` +1 scrambles, -1 unscrambles; the sequence restarts for every password.
std::string Shift(const std::string& bytes, int direction) {
    std::uint32_t state = 20061231u;
    std::string out = bytes;
    for (char& c : out) {
        state = state * 214013u + 2531011u;
        const int offset = static_cast<int>((state >> 16) & 0x7FFF) % 61;
        // Bytes wrap at 256: 250 with offset 10 is stored as 4, and 4 - 10 comes back as 250.
        c = static_cast<char>(static_cast<unsigned char>(c) + direction * offset);
    }
    return out;
}

} // namespace

std::string ScramblePassword(const std::string& bytes) {
    return Shift(bytes, +1);
}

std::string UnscramblePassword(const std::string& bytes) {
    return Shift(bytes, -1);
}
