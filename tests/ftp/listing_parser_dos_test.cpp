/*
 * Feeds DOS-style listing lines, from Windows servers and OS/2, to the LIST parser and checks the
 * entries. These forms carry numeric dates with a year, so no result depends on the fixed clock
 * for its year.
 */
#include "listing_parser_cases.h"

TEST(DosListing, IisAndWindowsForms) {
    // Two-digit years go both ways: 99 is 1999 and 19 is 2019. 12:00AM is midnight and 12:05PM
    // stays 12:05. Commas or dots may split a size only into groups of three, so 1,23,456 is
    // unreadable, as are month 13 and 13:30PM. A link's target in brackets is cut from its name.
    const Listed cases[] = {
        {"03-04-19  10:30AM       <DIR>          web site", E, "web site", 0, D,
         Local(2019, 3, 4, 10, 30)},
        {"12-31-2018  12:05PM                 1234 b.txt", E, "b.txt", 1234, F,
         Local(2018, 12, 31, 12, 5)},
        {"01-02-99  12:00AM  5 m.txt", E, "m.txt", 5, F, Local(1999, 1, 2)},
        {"03-04-19  22:30  5 h.txt", E, "h.txt", 5, F, Local(2019, 3, 4, 22, 30)},
        {"03-04-2019  10:30 PM  5 spaced.txt", E, "spaced.txt", 5, F, Local(2019, 3, 4, 22, 30)},
        {"2019-03-04  22:30    <DIR>          iso", E, "iso", 0, D, Local(2019, 3, 4, 22, 30)},
        {"2019/03/04  22:30:15  12 slashes", E, "slashes", 12, F, Local(2019, 3, 4, 22, 30, 15)},
        {"03-04-2019  22:30      1,234,567 grouped.zip", E, "grouped.zip", 1234567, F,
         Local(2019, 3, 4, 22, 30)},
        {"03-04-2019  22:30      1.234.567 dotted.zip", E, "dotted.zip", 1234567, F,
         Local(2019, 3, 4, 22, 30)},
        {"03-04-2019  22:30    <JUNCTION>     old site [C:\\inetpub\\old]", E, "old site", 0, D | L,
         Local(2019, 3, 4, 22, 30)},
        {"03-04-2019  22:30    <SYMLINK>      latest.log [logs\\today.log]", E, "latest.log", 0,
         F | L, Local(2019, 3, 4, 22, 30)},
        {"03-04-2019  22:30      1,23,456 bad grouping", U},
        {"13-04-19  10:30AM  5 month13.txt", U},
        {"03-04-19  13:30PM  5 pm13.txt", U},
    };
    ExpectListLines(cases);
}

TEST(DosListing, Os2) {
    // The size comes first and the attribute column may be blank. DIR gives a directory and R a
    // read-only file, while A changes nothing.
    const Listed cases[] = {
        {"     0           DIR   12-18-96   10:45  SOURCE", E, "SOURCE", 0, D,
         Local(1996, 12, 18, 10, 45)},
        {"   345      A          08-01-96   12:34  README.TXT", E, "README.TXT", 345, F,
         Local(1996, 8, 1, 12, 34)},
        {"  1234                 01-15-97   08:00  CONFIG SYS.BAK", E, "CONFIG SYS.BAK", 1234, F,
         Local(1997, 1, 15, 8, 0)},
        {"    10      R          01-15-97   08:00  RO.TXT", E, "RO.TXT", 10, R,
         Local(1997, 1, 15, 8, 0)},
    };
    ExpectListLines(cases);
}
