#include "ftp/file_entry.h"
#include "ftp/listing_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

std::int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm f{};
    f.tm_year = y - 1900;
    f.tm_mon = mo - 1;
    f.tm_mday = d;
    f.tm_hour = h;
    f.tm_min = mi;
    f.tm_sec = s;
    f.tm_isdst = -1;
    return std::mktime(&f);
}

const std::int64_t kNow = Local(2006, 6, 10, 12, 0);

struct Listed {
    const char* line;
    LineResult result;
    const char* name = "";
    std::uint64_t size = 0;
    std::uint32_t attributes = 0;
    std::int64_t time = 0;
};

void ExpectListed(const Listed& c, LineResult result, const CFileEntry& e) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(result, c.result);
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

constexpr auto E = LineResult::Entry;
constexpr auto N = LineResult::NotAnEntry;
constexpr auto B = LineResult::BadName;
constexpr auto U = LineResult::Unreadable;
constexpr std::uint32_t F = kAttrNormal;
constexpr std::uint32_t D = kAttrDirectory;
constexpr std::uint32_t R = kAttrReadOnly;
constexpr std::uint32_t L = kAttrLink;

} // namespace

TEST(ListingParser, ListLinesOfSeveralServers) {
    const std::int64_t old = Local(2019, 3, 4);
    const Listed cases[] = {
        // Unix "ls -l" as four real servers print the same file.
        {"-rw-r--r--   1 root     root            4 Mar 04  2019 old.txt", E, "old.txt", 4, F, old},
        {"-rw-r--r--    1 103      65534           4 Mar 04  2019 old.txt", E, "old.txt", 4, F,
         old},
        {"-rw-r--r--    1 65534      nogroup             4 Mar  4  2019 old.txt", E, "old.txt", 4,
         F, old},
        {"-rw-r--r-- 1 ftp 4 Mar 4 2019 old.txt", E, "old.txt", 4, F, old},
        {"drwxr-xr-x   2 user group  4096 Mar  4 10:30 my web site", E, "my web site", 4096, D,
         Local(2006, 3, 4, 10, 30)},
        {"-rw-r--r--   1 user group  5000000000 jun 10 23:59 big.iso", E, "big.iso", 5000000000u, F,
         Local(2006, 6, 10, 23, 59)},
        {"-r--r--r--   1 user group  1 Mar 04  2019  lead blank", E, " lead blank", 1, R, old},
        {"dr-xr-xr-x   1 user group  0 Mar 04  2019 locked", E, "locked", 0, D | R, old},
        {"lrwxrwxrwx   1 user group  11 Mar 04  2019 www -> public_html", E, "www", 11, F | L, old},
        {"-rw-r--r--   1 user Mar    7 Mar 04  2019 group named Mar", E, "group named Mar", 7, F,
         old},
        {"total 12", N},
        {"drwxr-xr-x   2 user group  4096 Mar  4 10:30 .", N},
        {"drwxr-xr-x   2 user group  4096 Mar  4 10:30 ..", N},
        {"-rw-r--r--   1 user group  4 Mar  4 10:30 a/b", B, "a/b"},
        {"-rw-r--r--   1 user group  4 Mar  4 10:30 a\\b", B, "a\\b"},
        {"-rw-r--r--   1 user group  4 Xyz  4 10:30 bad date", U},
        {"not a listing line", U},
        {"", N},
        // MS-DOS / IIS.
        {"03-04-19  10:30AM       <DIR>          web site", E, "web site", 0, D,
         Local(2019, 3, 4, 10, 30)},
        {"12-31-2018  12:05PM                 1234 b.txt", E, "b.txt", 1234, F,
         Local(2018, 12, 31, 12, 5)},
        {"01-02-99  12:00AM  5 m.txt", E, "m.txt", 5, F, Local(1999, 1, 2)},
        {"03-04-19  22:30  5 h.txt", E, "h.txt", 5, F, Local(2019, 3, 4, 22, 30)},
        {"13-04-19  10:30AM  5 month13.txt", U},
        // EPLF: seconds since 1970 in UTC, entering as calendar fields.
        {"+i8388621.48594,m825718503,r,s280,\tdjb.html", E, "djb.html", 280, F,
         Local(1996, 3, 1, 22, 15, 3)},
        {"+i8388621.50690,m824255907,/,\t514", E, "514", 0, D, Local(1996, 2, 13, 23, 58, 27)},
    };
    for (const Listed& c : cases) {
        CFileEntry e;
        ExpectListed(c, ParseListLine(c.line, kNow, e), e);
    }
}

TEST(ListingParser, MlsdFacts) {
    const std::int64_t old = Local(2019, 3, 4);
    const Listed cases[] = {
        {"modify=20190304000000;perm=radfwMT;size=4;type=file;unique=803g1f; old.txt", E, "old.txt",
         4, F, old},
        {"type=file;size=4;modify=20190304000000;UNIX.mode=0644;UNIX.uid=65534; old.txt", E,
         "old.txt", 4, F, old},
        {"Type=dir;Modify=20200102030405.123;Sizd=4096; public html", E, "public html", 4096, D,
         Local(2020, 1, 2, 3, 4, 5)},
        {"type=file;size=5000000000;modify=20060610120000; semi;colon name", E, "semi;colon name",
         5000000000u, F, kNow},
        {"type=file;size=1;UNIX.mode=0444;modify=20190304000000; ro.txt", E, "ro.txt", 1, R, old},
        {"type=file;perm=r;size=1;modify=20190304000000; ro2.txt", E, "ro2.txt", 1, R, old},
        {"type=dir;perm=el;modify=20190304000000; nocreate", E, "nocreate", 0, D | R, old},
        {"type=OS.unix=slink:/x;size=2;modify=20190304000000; link", E, "link", 2, F | L, old},
        {"type=OS.unix=symlink;size=2;modify=20190304000000; link2", E, "link2", 2, F | L, old},
        {"type=file;size=1;modify=18991231235959; ancient", E, "ancient", 1, F, 0},
        {"type=file;size=1;modify=garbage; no date", E, "no date", 1, F, 0},
        {"type=file;size=12abc;modify=20190304000000; bad size", E, "bad size", 0, F, old},
        {"type=cdir;modify=20190304000000; /home/site", N},
        {"type=pdir;modify=20190304000000; ..", N},
        {"type=file;size=1; ../escape", B, "../escape"},
        {"no facts or name", U},
        {"type=file;size=1;", U},
    };
    for (const Listed& c : cases) {
        CFileEntry e;
        ExpectListed(c, ParseMlsdLine(c.line, e), e);
    }
}

TEST(ListingParser, YearlessDatesLandAtMostAboutSixMonthsAhead) {
    struct Case {
        std::int64_t now;
        const char* date;
        int year;
    } cases[] = {
        {kNow, "Jul  1 10:00", 2006}, // three weeks ahead: this year
        {kNow, "Dec 20 10:00", 2005}, // more than six months ahead: last year
        {kNow, "Dec 10 10:00", 2005}, // 183 days ahead
        {kNow, "Jan  1 00:00", 2006}, // five months back
        {Local(2006, 1, 2), "Dec 31 23:00", 2005},
        {Local(2005, 12, 31, 22), "Jan  1 00:30", 2006}, // a host ahead of us across New Year
    };
    for (const Case& c : cases) {
        const std::string line = std::string("-rw-r--r-- 1 u g 1 ") + c.date + " f";
        CFileEntry e;
        ASSERT_EQ(ParseListLine(line, c.now, e), LineResult::Entry) << line;
        const std::time_t t = e.m_tLastWrite;
        std::tm f{};
        localtime_r(&t, &f);
        EXPECT_EQ(f.tm_year + 1900, c.year) << c.date;
    }
}

TEST(ListingParser, Cp932NamesMayHoldTheTrailByte5C) {
    // "表" is 0x95 0x5C in code page 932.
    const std::string line = "-rw-r--r-- 1 u g 1 Mar 04 2019 \x95\x5C.htm";
    CFileEntry e;
    EXPECT_EQ(ParseListLine(line, kNow, e, true), LineResult::Entry);
    EXPECT_EQ(e.m_strName, "\x95\x5C.htm");
    EXPECT_EQ(ParseListLine(line, kNow, e, false), LineResult::BadName);
    EXPECT_EQ(ParseMlsdLine("type=file; a\\b", e, true), LineResult::BadName);
    EXPECT_EQ(ParseMlsdLine(std::string("type=file; a\0b", 14), e, true), LineResult::BadName);
    // A lead byte does not hide a separator or NUL that cannot be its second half.
    EXPECT_EQ(ParseMlsdLine("type=file; \x95/etc", e, true), LineResult::BadName);
    EXPECT_EQ(ParseMlsdLine(std::string("type=file; \x95\0x", 14), e, true), LineResult::BadName);
}

TEST(ListingParser, WholeReplyWithCrLfAndRejectedNames) {
    const std::string reply = "total 3\r\n"
                              "drwxr-xr-x 2 u g 4096 Mar 04 2019 .\r\n"
                              "drwxr-xr-x 2 u g 4096 Mar 04 2019 sub\r\n"
                              "-rw-r--r-- 1 u g 12 Mar 04 2019 a/b\r\n"
                              "-rw-r--r-- 1 u g 12 Mar 04 2019 index.htm\r\n"
                              "-rw-r--r-- 1 u g 3 Mar 04 2019 last";
    CFileEntryList list;
    std::vector<std::string> bad;
    ParseListing(reply, false, kNow, list, bad);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].m_strName, "sub");
    EXPECT_EQ(list[1].m_strName, "index.htm");
    EXPECT_EQ(list[2].m_strName, "last");
    EXPECT_EQ(bad, std::vector<std::string>{"a/b"});

    CFileEntryList mlsd;
    ParseListing("type=file;size=1; x\r\ntype=cdir; .\r\n", true, kNow, mlsd, bad);
    ASSERT_EQ(mlsd.GetCount(), 1);
    EXPECT_EQ(mlsd[0].m_strName, "x");
}

TEST(DateFaults, CorrectionsMoveTheYearOnlyWhenSwitchedOn) {
    struct Case {
        std::int64_t now;
        std::int64_t listed;
        bool fault1, fault2;
        std::int64_t expected;
    } cases[] = {
        // Fault 2: a year-old entry with a time of day belongs to this year.
        {kNow, Local(2005, 5, 3, 14, 20), false, true, Local(2006, 5, 3, 14, 20)},
        {kNow, Local(2005, 5, 3), false, true, Local(2005, 5, 3)},
        {kNow, Local(2005, 5, 3, 14, 20), false, false, Local(2005, 5, 3, 14, 20)},
        {kNow, Local(2005, 6, 12, 14, 20), false, true, Local(2005, 6, 12, 14, 20)}, // 363 days
        // Fault 1: far in the future belongs to last year.
        {Local(2006, 1, 10), Local(2006, 12, 20), true, false, Local(2005, 12, 20)},
        {Local(2006, 1, 10), Local(2006, 5, 1), true, false, Local(2006, 5, 1)},
        {Local(2006, 1, 10), Local(2006, 12, 20), false, false, Local(2006, 12, 20)},
        // 29 February shifted into a year without it.
        {Local(2009, 6, 1), Local(2008, 2, 29, 12), false, true, Local(2009, 3, 1, 12)},
        {Local(2007, 6, 1), Local(2008, 2, 29, 12), true, false, Local(2007, 3, 1, 12)},
    };
    for (const Case& c : cases) {
        CFileEntry e;
        e.m_tCreation = e.m_tLastAccess = e.m_tLastWrite = c.listed;
        ApplyDateFaults(e, c.now, c.fault1, c.fault2);
        EXPECT_EQ(e.m_tLastWrite, c.expected) << c.listed;
        EXPECT_EQ(e.m_tCreation, c.expected);
        EXPECT_EQ(e.m_tLastAccess, c.expected);
    }
}

TEST(DateFaults, TheZeroTimeStaysZero) {
    setenv("TZ", "JST-9", 1); // the zero time reads 09:00 here
    tzset();
    CFileEntry e;
    ApplyDateFaults(e, Local(2006, 6, 10, 12), true, true);
    EXPECT_EQ(e.m_tLastWrite, 0);
    EXPECT_EQ(e.m_tCreation, 0);
}

TEST(DateFaults, SpansComeFromTheEntry) {
    CFileEntry e;
    e.m_tLastWrite = Local(2006, 3, 1, 10);
    e.m_tsSpanA = 86400;
    ApplyDateFaults(e, kNow, false, true);
    EXPECT_EQ(e.m_tLastWrite, Local(2007, 3, 1, 10));
}
