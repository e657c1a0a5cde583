/*
 * Shared helpers for table-driven tests of listing parsers: each row pairs a raw line with the
 * result and entry it must give, and ExpectListed compares them. Times in rows are built with
 * Local or Utc, so they follow the zone in force when the table is built.
 */
#pragma once

#include "ftp/file_entry.h"
#include "ftp/listing_parser.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

// Tables of listing lines with the entry each stands for.

inline std::tm Fields(int y, int mo, int d, int h, int mi, int s) {
    std::tm f{};
    // struct tm counts years from 1900 and months from 0, so June 2006 becomes 106 and 5.
    f.tm_year = y - 1900;
    f.tm_mon = mo - 1;
    f.tm_mday = d;
    f.tm_hour = h;
    f.tm_min = mi;
    f.tm_sec = s;
    // -1 lets mktime find out whether summer time applies; 0 would put July an hour off in zones
    // that have it.
    f.tm_isdst = -1;
    return f;
}

inline std::int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm f = Fields(y, mo, d, h, mi, s);
    return std::mktime(&f);
}

inline std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm f = Fields(y, mo, d, h, mi, s);
    return timegm(&f);
}

// A fixed clock for lines without a year: seen from June 2006, 18 December is in 2005 and 26 May
// in 2006.
inline const std::int64_t kNow = Local(2006, 6, 10, 12, 0);

struct Listed {
    std::string line;
    LineResult result;
    std::string name = "";
    std::uint64_t size = 0;
    std::uint32_t attributes = 0;
    std::int64_t time = 0;
};

inline void ExpectListed(const Listed& c, LineResult result, const CFileEntry& e) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(result, c.result);
    // These results carry no entry, so there is nothing more to compare; BadName below still
    // reports its name.
    if (result == LineResult::NotAnEntry || result == LineResult::Unreadable)
        return;
    EXPECT_EQ(e.m_strName, c.name);
    if (result == LineResult::BadName)
        return;
    EXPECT_EQ(e.m_nSize, c.size);
    EXPECT_EQ(e.m_dwAttributes, c.attributes);
    EXPECT_EQ(e.m_tLastWrite, c.time);
    EXPECT_EQ(e.m_tCreation, c.time);
    EXPECT_EQ(e.m_tLastAccess, c.time);
    EXPECT_EQ(e.m_nMark, 0);
}

template <std::size_t N>
void ExpectListLines(const Listed (&cases)[N], bool cp932Names = false, std::int64_t now = kNow) {
    for (const Listed& c : cases) {
        CFileEntry e;
        // The entry is bound by reference, so its fields are read after the parser has filled
        // them, whatever order the arguments are evaluated in.
        ExpectListed(c, ParseListLine(c.line, now, e, cp932Names), e);
    }
}

constexpr auto E = LineResult::Entry;
constexpr auto N = LineResult::NotAnEntry;
constexpr auto B = LineResult::BadName;
constexpr auto U = LineResult::Unreadable;
constexpr std::uint32_t F = kAttrNormal;
constexpr std::uint32_t D = kAttrDirectory;
constexpr std::uint32_t R = kAttrReadOnly;
constexpr std::uint32_t L = kAttrLink;
