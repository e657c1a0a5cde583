/*
 * Turns integers, counts and byte strings into one growing buffer and back again. Both directions
 * are layered: a 32-bit value is two 16-bit ones, low half first, and each read reaches the input
 * through Take, which alone moves the position and sets the failure flag. Nothing in the bytes
 * tells the kind of a value, so a reader must ask for values in the order they were written.
 */
#include "platform/archive.h"

void ArchiveWriter::U16(std::uint16_t value) {
    m_bytes.push_back(static_cast<char>(value & 0xFF));
    m_bytes.push_back(static_cast<char>(value >> 8));
}

void ArchiveWriter::U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value & 0xFFFF));
    U16(static_cast<std::uint16_t>(value >> 16));
}

// Picks the shortest prefix that fits: 5 bytes get 05, 300 get FF 2C 01, and 70000 get FF FF FF 70
// 11 01 00.
void ArchiveWriter::String(std::string_view bytes) {
    const auto size = bytes.size();
    if (size < 0xFF) {
        m_bytes.push_back(static_cast<char>(size));
    } else if (size < 0xFFFE) {
        m_bytes.push_back(static_cast<char>(0xFF));
        U16(static_cast<std::uint16_t>(size));
    } else {
        m_bytes.push_back(static_cast<char>(0xFF));
        U16(0xFFFF);
        U32(static_cast<std::uint32_t>(size));
    }
    m_bytes.append(bytes);
}

void ArchiveWriter::Count(std::uint32_t count) {
    if (count < 0xFFFF) {
        U16(static_cast<std::uint16_t>(count));
    } else {
        U16(0xFFFF);
        U32(count);
    }
}

bool ArchiveReader::Take(std::size_t size, const char*& data) {
    // The subtraction cannot wrap, since m_pos never passes the end; m_pos + size could, for a
    // huge damaged length.
    if (m_failed || m_bytes.size() - m_pos < size) {
        m_failed = true;
        return false;
    }
    data = m_bytes.data() + m_pos;
    m_pos += size;
    return true;
}

bool ArchiveReader::U16(std::uint16_t& value) {
    const char* data = nullptr;
    if (!Take(2, data))
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ArchiveReader::U32(std::uint32_t& value) {
    std::uint16_t low = 0, high = 0;
    if (!U16(low) || !U16(high))
        return false;
    value = low | (static_cast<std::uint32_t>(high) << 16);
    return true;
}

bool ArchiveReader::Raw(std::size_t size, std::string& bytes) {
    const char* data = nullptr;
    if (!Take(size, data))
        return false;
    bytes.assign(data, size);
    return true;
}

bool ArchiveReader::String(std::string& bytes) {
    const char* data = nullptr;
    if (!Take(1, data))
        return false;
    // Read as unsigned, because a plain char of 0xFF may be negative and would miss the marker
    // test below.
    std::uint32_t size = static_cast<unsigned char>(*data);
    if (size == 0xFF) {
        std::uint16_t size16 = 0;
        if (!U16(size16))
            return false;
        size = size16;
        if (size16 == 0xFFFF && !U32(size))
            return false;
    }
    return Raw(size, bytes);
}

bool ArchiveReader::Count(std::uint32_t& count) {
    std::uint16_t count16 = 0;
    if (!U16(count16))
        return false;
    count = count16;
    // 0xFFFF is the marker for a 32-bit count that follows; 0xFFFE still is a count itself.
    return count16 != 0xFFFF || U32(count);
}
