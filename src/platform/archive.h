#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The little-endian primitive encodings shared by site documents, cache files and the
// recent-address list: u16, u32, length-prefixed byte strings and element counts.
class ArchiveWriter {
  public:
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void String(std::string_view bytes);
    void Count(std::uint32_t count);
    void Raw(std::string_view bytes) { m_bytes.append(bytes); }

    const std::string& Bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

// Reads the encodings of ArchiveWriter. Every read checks what is left of the input first,
// so a damaged or hostile input fails cleanly; after the first failure every read fails.
class ArchiveReader {
  public:
    explicit ArchiveReader(std::string_view bytes) : m_bytes(bytes) {}

    bool U16(std::uint16_t& value);
    bool U32(std::uint32_t& value);
    bool String(std::string& bytes);
    bool Count(std::uint32_t& count);
    bool Raw(std::size_t size, std::string& bytes);

    std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_pos; }
    bool AtEnd() const { return Remaining() == 0; }
    bool Failed() const { return m_failed; }

  private:
    bool Take(std::size_t size, const char*& data);

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_failed = false;
};
