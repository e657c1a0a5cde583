/*
 * Feeds literal directory listings to the parser and checks the entries that come out. Single
 * lines go through ParseListLine or ParseMlsdLine, whose LineResult tells an entry from a rejected
 * name, while ParseListing splits a whole reply and fills one list with entries and another with
 * rejected names. The DateFaults tests run ApplyDateFaults on entries built by hand. The current
 * time is an argument of these calls, so a result does not depend on the day the tests run.
 */
#include "listing_parser_cases.h"

#include <cstdlib>

TEST(ListingParser, EplfAndLinesThatListNothing) {
    // In EPLF the name starts after the tab: s280 gives size 280, and the row for 514, which has
    // no s fact, gets size 0. Without the tab there is no name to read.
    const Listed cases[] = {
        // EPLF gives seconds since 1970.
        {"+i8388621.48594,m825718503,r,s280,\tdjb.html", E, "djb.html", 280, F, 825718503},
        {"+i8388621.50690,m824255907,/,\t514", E, "514", 0, D, 824255907},
        {"+i8388621.50690,m824255907,/, no tab", U},
        // The reply's own words, headings and rulers.
        {"226 Transfer complete.", N},
        {"150-Here comes the directory listing", N},
        {"=====================", N},
        {"  size          date       time       name", N},
        // A bare name may stand for a file.
        {"index.html", U},
        {"not a listing line", U},
        {"a line of 12 no format knows", U},
    };
    ExpectListLines(cases);
}

TEST(ListingParser, Cp932NamesMayHoldTheTrailByte5C) {
    // "表" is 0x95 0x5C in code page 932.
    const std::string line = "-rw-r--r-- 1 u g 1 Mar 04 2019 \x95\x5C.htm";
    CFileEntry e;
    // The last argument turns on code page 932, where 0x95 takes the following 0x5C as its second
    // half. With it off, the same 0x5C is a backslash and the name is refused.
    EXPECT_EQ(ParseListLine(line, kNow, e, true), LineResult::Entry);
    EXPECT_EQ(e.m_strName, "\x95\x5C.htm");
    EXPECT_EQ(ParseListLine(line, kNow, e, false), LineResult::BadName);
    EXPECT_EQ(ParseMlsdLine("type=file; a\\b", e, true), LineResult::BadName);
    // The explicit length keeps the NUL inside the string: 11 bytes up to the blank, then a, NUL
    // and b make 14.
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
    // The total line and the folder's own "." vanish silently, a/b goes to the rejected names, and
    // the last line counts although no CRLF ends it.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].m_strName, "sub");
    EXPECT_EQ(list[1].m_strName, "index.htm");
    EXPECT_EQ(list[2].m_strName, "last");
    EXPECT_EQ(bad, std::vector<std::string>{"a/b"});

    CFileEntryList vms;
    // A VMS name too wide for its column pushes the size and date onto the next line, so the
    // parser has to join the two. The version after the semicolon is dropped, and sizes count
    // blocks of 512 bytes: 44 becomes 22528.
    ParseListing(
        "Directory USER:[WEB]\r\n\r\n"
        "A_NAME_TOO_LONG_FOR_ITS_COLUMN.HTML;2\r\n"
        "                      44  19-DEC-2002 09:01:00.00  [WEB,JOHN]  (RWED,RWED,RE,)\r\n"
        "SHORT.HTML;1          1  19-DEC-2002 09:02:00.00  [WEB,JOHN]  (RWED,RWED,RE,)\r\n"
        "\r\nTotal of 2 files, 45 blocks.\r\n",
        false, kNow, vms, bad);
    ASSERT_EQ(vms.GetCount(), 2);
    EXPECT_EQ(vms[0].m_strName, "A_NAME_TOO_LONG_FOR_ITS_COLUMN.HTML");
    EXPECT_EQ(vms[0].m_nSize, 44u * 512);
    EXPECT_EQ(vms[1].m_strName, "SHORT.HTML");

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
    // Seen as 09:00 local time, zero looks like a very old entry with a time of day, just what
    // fault 2 moves. It has to be exempted explicitly.
    ApplyDateFaults(e, Local(2006, 6, 10, 12), true, true);
    EXPECT_EQ(e.m_tLastWrite, 0);
    EXPECT_EQ(e.m_tCreation, 0);
}

TEST(DateFaults, SpansComeFromTheEntry) {
    CFileEntry e;
    e.m_tLastWrite = Local(2006, 3, 1, 10);
    // One day in seconds shortens the span. The entry is 101 days old, so it moves a year on, even
    // past kNow; fault 1 is off and does not bring it back.
    e.m_tsSpanA = 86400;
    ApplyDateFaults(e, kNow, false, true);
    EXPECT_EQ(e.m_tLastWrite, Local(2007, 3, 1, 10));
}
