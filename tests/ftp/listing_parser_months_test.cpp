#include "listing_parser_cases.h"

// Lines as "ls -l" prints them under each locale, for a file of December (last year), one of
// May (this year) and one of May two years ago.
TEST(LocalizedListing, MonthNamesAndDateOrders) {
    const std::int64_t dec = Local(2005, 12, 18, 9, 5);
    const std::int64_t may = Local(2006, 5, 26, 10, 0);
    const std::int64_t old = Local(2004, 5, 3);
    const Listed cases[] = {
        // Japanese and Chinese (Taiwan).
        {"-rw-r--r-- 1 root root 7 12月 18 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  5月  3  2004 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 user group 7 12月 18日 09:05 marked", E, "marked", 7, F, dec},
        {"-rw-r--r-- 1 user group 7 12月18日 09:05 joined", E, "joined", 7, F, dec},
        {"-rw-r--r-- 1 user group 7 2004年5月3日 full", E, "full", 7, F, old},
        // Chinese (China) and Korean.
        {"-rw-r--r-- 1 root root 7 12月18日 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7 2004年 5月 3日 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 12월 18일  09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7 2004년  5월  3일 old", E, "old", 7, F, old},
        // German and Czech: day with a full stop; the year is padded behind.
        {"-rw-r--r-- 1 root root 7 18. Dez 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  3. Mai 2004  old", E, "old", 7, F, old},
        {"drwxr-xr-x 2 web  web  4096 26. Mai 10:00 bilder", E, "bilder", 4096, D, may},
        {"-rw-r--r-- 1 web  web  7 26. Juli 2005 voll", E, "voll", 7, F, Local(2005, 7, 26)},
        {"-rw-r--r-- 1 root root 7 18. pro 09.05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  3.\u00A0kvě  2004 old", E, "old", 7, F, old},
        // French, Italian, Dutch, Swedish: day first; "." or ":" in the time.
        {"-rw-r--r-- 1 root root 7 18 déc.  09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  3 mai    2004 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 26 mai   10:00 mai", E, "mai", 7, F, may},
        {"-rw-r--r-- 1 root root 7 18 dic 09.05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  3 mag  2004 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 18 dec 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  3 mei  2004 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7  4 mrt  2004 maart", E, "maart", 7, F, Local(2004, 3, 4)},
        {"-rw-r--r-- 1 root root 7 18 dec 09.05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  3 maj  2004 old", E, "old", 7, F, old},
        // Spanish and Russian: month first.
        {"-rw-r--r-- 1 root root 7 dic 18 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7 may  3  2004 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 ene  3  2004 enero", E, "enero", 7, F, Local(2004, 1, 3)},
        {"-rw-r--r-- 1 root root 7 дек 18 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7 мая  3  2004 old", E, "old", 7, F, old},
        // Polish: numeric.
        {"-rw-r--r-- 1 root root 7 12-18 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7 2004-05-03  old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 lis 18  2004 listopad", E, "listopad", 7, F,
         Local(2004, 11, 18)},
        // Hungarian: month first, or year first.
        {"-rw-r--r-- 1 root root 7 dec   18 09.05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7 2004 máj    3 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 szept 18  2004 szeptember", E, "szeptember", 7, F,
         Local(2004, 9, 18)},
        // Finnish and others: numeric, day first.
        {"-rw-r--r-- 1 root root 7 18.12. 09:05 dec", E, "dec", 7, F, dec},
        {"-rw-r--r-- 1 root root 7  3.5.  2004 old", E, "old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 3.5.2004 full", E, "full", 7, F, old},
        {"-rw-r--r-- 1 root root 7 26. 5. 10:00 spaced", E, "spaced", 7, F, may},
        {"-rw-r--r-- 1 root root 7  3. 5.  2004 spaced old", E, "spaced old", 7, F, old},
        {"-rw-r--r-- 1 root root 7 18 foo 09:05 no month", U},
        {"-rw-r--r-- 1 root root 7 999999999年 5月 3日 far", E, "far", 7, F, 0},
    };
    ExpectListLines(cases);
}

TEST(LocalizedListing, JapaneseInCodePage932) {
    // 月 = 8C 8E, 日 = 93 FA, 年 = 94 4E; the name 表 is 95 5C.
    const Listed cases[] = {
        {"-rw-r--r-- 1 user group 7 12\x8C\x8E 18\x93\xFA 09:05 \x95\x5C.htm", E, "\x95\x5C.htm", 7,
         F, Local(2005, 12, 18, 9, 5)},
        {"-rw-r--r-- 1 user group 7 2004\x94\x4E"
         "5\x8C\x8E"
         "3\x93\xFA \x95\x5C",
         E, "\x95\x5C", 7, F, Local(2004, 5, 3)},
    };
    ExpectListLines(cases, true);
}
