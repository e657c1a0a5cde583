/*
 * Checks how ls-style lines from many kinds of server become entries. Three tables hold one line
 * per row with the name, size, attributes and local time expected from it, and ExpectListLines
 * runs them. They cover the owner and size columns, the mode words and the date forms. The last
 * test calls ParseListLine itself, because there each row needs its own current time to show which
 * year a date without one is given.
 */
#include "listing_parser_cases.h"

TEST(UnixListing, ServersOwnersAndNames) {
    const std::int64_t old = Local(2019, 3, 4);
    // Columns cannot be found by position, so the rows pin down how they are told apart. A group
    // called Mar must not start the date, and digits glued to a group name are the size. One blank
    // ends the date, so a second one belongs to the name. An arrow splits the name only on lines
    // starting with l, and then at the last arrow: "a -> b -> file 1" is named "a -> b".
    const Listed cases[] = {
        // The same file as four real servers print it.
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
        {"-rw-r--r--   1 user Mar    7 Mar 04  2019 group named Mar", E, "group named Mar", 7, F,
         old},
        {"-rw-r--r--   1 owner ftpgroup123456789 Mar 04  2019 glued", E, "glued", 123456789, F,
         old},
        {"-rw-r--r--   1 user group  3 Mar 04  2019 a -> b.txt", E, "a -> b.txt", 3, F, old},
        {"lrwxrwxrwx   1 user group  11 Mar 04  2019 www -> public_html", E, "www", 11, F | L, old},
        {"lrwxrwxrwx   1 user group  6 Mar 04  2019 my site -> public", E, "my site", 6, F | L,
         old},
        {"lrwxrwxrwx   1 user group  6 Mar 04  2019 a -> b -> file 1", E, "a -> b", 6, F | L, old},
        // vsftpd with numeric owner and group: a size of four digits is no year.
        {"-rw-r--r--    1 0        0            8648 Mar 04  2019 sized", E, "sized", 8648, F, old},
        {"-rw-r--r--    1 0        0            2019 Mar  4 10:30 sized", E, "sized", 2019, F,
         Local(2006, 3, 4, 10, 30)},
        {"-rw-r--r--   1 user group  -1 Mar 04  2019 negative", U},
        {"total 12", N},
        {"insgesamt 8", N},
        {"drwxr-xr-x   2 user group  4096 Mar  4 10:30 .", N},
        {"drwxr-xr-x   2 user group  4096 Mar  4 10:30 ..", N},
        {"-rw-r--r--   1 user group  4 Mar  4 10:30 a/b", B, "a/b"},
        {"-rw-r--r--   1 user group  4 Mar  4 10:30 a\\b", B, "a\\b"},
        {"-rw-r--r--   1 user group  4 Xyz  4 10:30 bad date", U},
        {"", N},
    };
    ExpectListLines(cases);
}

TEST(UnixListing, ModeWords) {
    const std::int64_t old = Local(2019, 3, 4);
    // The mode word may be shorter than ten characters or carry a trailing +, @ or dot. Device
    // files show two numbers, "1, 3" or "8,0", where others show a size, and get size 0. With
    // several sizes the last one counts: 326 + 1391972 = 1392298. The NetWare dates have no year:
    // January falls in 2006, but October 2006 would lie ahead of kNow, so it becomes 2005.
    const Listed cases[] = {
        {"drwxrwx 1 user group 512 Mar 04 2019 short", E, "short", 512, D, old},
        {"-rw-r--r--+ 1 user group 10 Mar 04 2019 acl", E, "acl", 10, F, old},
        {"drwxr-xr-x@ 3 user staff 96 Mar 04 2019 mac", E, "mac", 96, D, old},
        {"-rw-r--r--. 1 user group 10 Mar 04 2019 selinux", E, "selinux", 10, F, old},
        {"crw-rw-rw- 1 root root 1, 3 Mar 04 2019 null", E, "null", 0, F, old},
        {"brw-rw---- 1 root disk 8,0 Mar 04 2019 sda", E, "sda", 0, F, old},
        // Plan 9: a second mode letter, and the device column.
        {"--rw-rw-r-- M 8 glenda glenda 1234 Mar 04 2019 notes", E, "notes", 1234, F, old},
        {"d-rwxrwxr-x M 8 glenda glenda 0 Mar 04 2019 lib", E, "lib", 0, D, old},
        {"a-rw-rw-rw- M 8 glenda glenda 10 Mar 04 2019 log", E, "log", 10, F, old},
        {"--r--r--r-- M 8 glenda glenda 3 Mar 04 2019 ro", E, "ro", 3, R, old},
        // NetWare, with the name column padded.
        {"d [R----F--] supervisor            512       Jan 16 18:53    login", E, "login", 512,
         D | R, Local(2006, 1, 16, 18, 53)},
        {"- [RWCEAFMS] rhesus             214059       Oct 20 15:27    cx.exe", E, "cx.exe", 214059,
         F, Local(2005, 10, 20, 15, 27)},
        // NetPresenz: resource, data and total sizes; a folder's item count.
        {"-------r--         326  1391972  1392298 Nov 22  1995 MegaPhone.sit", E, "MegaPhone.sit",
         1392298, R, Local(1995, 11, 22)},
        {"drwxrwxr-x               folder        2 May 10  1996 network", E, "network", 2, D,
         Local(1996, 5, 10)},
    };
    ExpectListLines(cases);
}

TEST(UnixListing, IsoAndOtherDateForms) {
    // The fraction and the +0200 offset are skipped, not applied, so the full-iso row expects the
    // printed clock time as local time. After a date alone, two blanks precede the name and both
    // are dropped. Once a year has been read, a following 24:00 is part of the name. 24:00 itself
    // is valid and turns Jun 9 into Jun 10 at 00:00, but 24:01 is not.
    const Listed cases[] = {
        {"-rw-r--r-- 1 user group 1234 2005-06-07 21:22 long-iso", E, "long-iso", 1234, F,
         Local(2005, 6, 7, 21, 22)},
        {"-rw-r--r-- 1 user group 1234 2005-06-07 21:22:33 seconds", E, "seconds", 1234, F,
         Local(2005, 6, 7, 21, 22, 33)},
        {"-rw-r--r-- 1 user group 1234 2005-06-07 21:22:33.123456789 +0200 full-iso", E, "full-iso",
         1234, F, Local(2005, 6, 7, 21, 22, 33)},
        {"-rw-r--r-- 1 user group 5 06-07 21:22 iso recent", E, "iso recent", 5, F,
         Local(2006, 6, 7, 21, 22)},
        {"-rw-r--r-- 1 user group 5 2005-06-07  iso old", E, "iso old", 5, F, Local(2005, 6, 7)},
        // "24:00" ends the day.
        {"-rw-r--r-- 1 user group 5 Jun  9 24:00 midnight", E, "midnight", 5, F,
         Local(2006, 6, 10)},
        {"-rw-r--r-- 1 user group 5 Feb 28 2005 24:00 no year after a year", E,
         "24:00 no year after a year", 5, F, Local(2005, 2, 28)},
        // Day before month, with the time and the year.
        {"-rw-r--r-- 1 user group 1234 29 Jul 02:27 2014 report.pdf", E, "report.pdf", 1234, F,
         Local(2014, 7, 29, 2, 27)},
        {"-rw-r--r-- 1 user group 5 Jun  9 25:00 bad hour", U},
        {"-rw-r--r-- 1 user group 5 Jun  9 24:01 bad minute", U},
    };
    ExpectListLines(cases);
}

TEST(UnixListing, AYearlessDateIsNeverMoreThanADayAhead) {
    // A date without a year gets the one that puts it no more than a day after now. At 22:00 on 31
    // December 2005, "Jan 1 00:30" is two and a half hours ahead and so belongs to 2006. On 2
    // January 2006, "Dec 31 23:00" would be almost a year ahead and so belongs to 2005.
    struct Case {
        std::int64_t now;
        const char* date;
        int year;
    } cases[] = {
        {kNow, "Jun 11 10:00", 2006},                    // 22 hours ahead: a host ahead of us
        {kNow, "Jun 12 10:00", 2005},                    // two days ahead: last year
        {kNow, "Jul  1 10:00", 2005},                    // three weeks ahead
        {kNow, "Jan  1 00:00", 2006},                    // five months back
        {kNow, "Jun 11 00:00", 2006},                    // twelve hours ahead
        {Local(2006, 1, 2), "Dec 31 23:00", 2005},       // just before New Year
        {Local(2005, 12, 31, 22), "Jan  1 00:30", 2006}, // a host ahead of us across New Year
        {Local(2008, 3, 1), "Feb 29 10:00", 2008},       // leap day of this year
    };
    for (const Case& c : cases) {
        const std::string line = std::string("-rw-r--r-- 1 u g 1 ") + c.date + " f";
        CFileEntry e;
        // The assertion ends the test on a line that does not parse, before the time of an
        // unfilled entry is read.
        ASSERT_EQ(ParseListLine(line, c.now, e), LineResult::Entry) << line;
        const std::time_t t = e.m_tLastWrite;
        std::tm f{};
        localtime_r(&t, &f);
        // tm_year counts from 1900. Only the year is compared; the tables above check complete
        // times.
        EXPECT_EQ(f.tm_year + 1900, c.year) << c.date;
    }
}
