/*
 * Checks the binary form of strings, counts and integers by writing them with ArchiveWriter,
 * comparing Bytes() with literal bytes, and reading the same bytes back through ArchiveReader. The
 * boundary cases matter because a length or count changes its form as it grows. The last test
 * feeds damaged input straight to the reader and expects the failure to last.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

TEST(Archive, StringLengthFormsAtTheirBoundaries) {
    // 300 is 0x012C, so it is written as FF, then 2C 01. 65534 would be FE FF in the two-byte
    // form, but it already takes the longer one: FF, FF FF, then four bytes. Prefixes with a zero
    // byte need an explicit length, or the literal would end there.
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {300, std::string("\xFF\x2C\x01", 3)},
        {65533, "\xFF\xFD\xFF"},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    for (const auto& c : cases) {
        ArchiveWriter writer;
        writer.String(std::string(c.length, 'x'));
        const std::string& bytes = writer.Bytes();
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
        ArchiveReader reader(bytes);
        std::string back;
        ASSERT_TRUE(reader.String(back)) << c.length;
        EXPECT_EQ(back.size(), c.length);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(Archive, CountsAndIntegersAreLittleEndian) {
    ArchiveWriter writer;
    writer.U16(0x1234);
    writer.U32(0xA1B2C3D4);
    writer.Count(65534);
    // 65534 still fits as FE FF. 65535 takes the marker FF FF and four more bytes, so the total is
    // 2 + 4 + 2 + 6 = 14.
    writer.Count(65535);
    EXPECT_EQ(writer.Bytes(),
              std::string("\x34\x12\xD4\xC3\xB2\xA1\xFE\xFF\xFF\xFF\xFF\xFF\x00\x00", 14));
    ArchiveReader reader(writer.Bytes());
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0, small = 0, large = 0;
    EXPECT_TRUE(reader.U16(u16) && reader.U32(u32) && reader.Count(small) && reader.Count(large));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xA1B2C3D4u);
    EXPECT_EQ(small, 65534u);
    EXPECT_EQ(large, 65535u);
}

TEST(Archive, ShortOrHostileInputFailsWithoutReadingPastTheEnd) {
    const std::string inputs[] = {
        std::string("\x05"
                    "abc"),                             // length past the end
        std::string("\xFF\x10"),                        // cut inside the u16 length
        std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7), // a 2 GiB claim on 7 bytes
    };
    for (const auto& input : inputs) {
        ArchiveReader reader(input);
        std::string out;
        EXPECT_FALSE(reader.String(out));
        EXPECT_TRUE(reader.Failed());
        std::uint16_t after = 0;
        EXPECT_FALSE(reader.U16(after)) << "reads after a failure fail too";
    }
}
