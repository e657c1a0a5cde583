/*
 * Checks the MLSD parser, whose lines hold "fact=value" pairs followed by the name. Modification
 * times there are full UTC dates, so unlike the LIST parser it takes no current time. The last
 * test switches the process to a zone with summer time to tell UTC from local time.
 */
#include "listing_parser_cases.h"

#include <cstdlib>

namespace {

template <std::size_t Count> void ExpectMlsdLines(const Listed (&cases)[Count]) {
    for (const Listed& c : cases) {
        CFileEntry e;
        ExpectListed(c, ParseMlsdLine(c.line, e), e);
    }
}

} // namespace

TEST(MlsdListing, Facts) {
    const std::int64_t old = Utc(2019, 3, 4);
    // Fact names and types match in any case, and unknown facts are passed over. The name starts
    // after the blank that ends the facts, so it may hold semicolons itself. Read-only comes from
    // mode 0444, from a file's perm without write, or from a directory's perm=el. A bad size or
    // date, or one from 1899, becomes 0 and the entry is kept. 5000000000 does not fit in 32 bits.
    const Listed cases[] = {
        {"modify=20190304000000;perm=radfwMT;size=4;type=file;unique=803g1f; old.txt", E, "old.txt",
         4, F, old},
        {"type=file;size=4;modify=20190304000000;UNIX.mode=0644;UNIX.uid=65534; old.txt", E,
         "old.txt", 4, F, old},
        {"Type=dir;Modify=20200102030405.123;Sizd=4096; public html", E, "public html", 4096, D,
         Utc(2020, 1, 2, 3, 4, 5)},
        {"TYPE=FILE;SIZE=5;MODIFY=20190304000000; UPPER", E, "UPPER", 5, F, old},
        {"x.custom=a=b;type=file;size=5;modify=20190304000000; unknown fact", E, "unknown fact", 5,
         F, old},
        {"type=file;size=5000000000;modify=20060610120000; semi;colon name", E, "semi;colon name",
         5000000000u, F, Utc(2006, 6, 10, 12)},
        {"type=file;size=1;UNIX.mode=0444;modify=20190304000000; ro.txt", E, "ro.txt", 1, R, old},
        {"type=file;perm=r;size=1;modify=20190304000000; ro2.txt", E, "ro2.txt", 1, R, old},
        {"type=dir;perm=el;modify=20190304000000; nocreate", E, "nocreate", 0, D | R, old},
        {"type=OS.unix=slink:/x;size=2;modify=20190304000000; link", E, "link", 2, F | L, old},
        {"type=OS.unix=symlink;size=2;modify=20190304000000; link2", E, "link2", 2, F | L, old},
        // Servers that stray from the form: no final ";", a TAB or several blanks.
        {"type=file;size=5;modify=20190304000000 no final semicolon", E, "no final semicolon", 5, F,
         old},
        {"type=file;size=5;modify=20190304000000;\ttab.txt", E, "tab.txt", 5, F, old},
        {"type=file;size=5;modify=20190304000000;    blanks.txt", E, "blanks.txt", 5, F, old},
        {"type=file;size=1;modify=18991231235959; ancient", E, "ancient", 1, F, 0},
        {"type=file;size=1;modify=garbage; no date", E, "no date", 1, F, 0},
        {"type=file;size=12abc;modify=20190304000000; bad size", E, "bad size", 0, F, old},
        {"type=cdir;modify=20190304000000; /home/site", N},
        {"type=pdir;modify=20190304000000; ..", N},
        {"type=file;size=1; ../escape", B, "../escape"},
        {"no facts or name", U},
        {"226 Transfer complete", N},
        {"", N},
        {"type=file;size=1;", U},
    };
    ExpectMlsdLines(cases);
}

// A July file and a December file keep their times in a zone with summer time: MLSD gives
// UTC, while a LIST line gives the host's own clock.
TEST(MlsdListing, ModifyIsUtcInAZoneWithSummerTime) {
    // One hour ahead of UTC in winter and two from the last Sunday of March to the last of
    // October. It has to be set before the table is built, since Local converts in the current
    // zone: 12:00 UTC is 14:00 in July and 13:00 in December.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const Listed cases[] = {
        {"type=file;size=1;modify=20060710120000; july.htm", E, "july.htm", 1, F,
         Local(2006, 7, 10, 14, 0)},
        {"type=file;size=1;modify=20061210120000; december.htm", E, "december.htm", 1, F,
         Local(2006, 12, 10, 13, 0)},
    };
    ExpectMlsdLines(cases);
    CFileEntry e;
    ASSERT_EQ(ParseListLine("-rw-r--r-- 1 u g 1 Jul 10  2006 july.htm", kNow, e), E);
    // A line with a year but no time means midnight on the local clock, with no shift from UTC.
    EXPECT_EQ(e.m_tLastWrite, Local(2006, 7, 10));
}
