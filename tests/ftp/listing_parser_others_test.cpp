/*
 * Feeds the LIST parser lines from VMS, mainframes, AS/400 and embedded systems. One parser takes
 * them all without being told the system, so each table also guards against a line being read in
 * another system's form. Headings and totals must come back as NotAnEntry, and a size or time the
 * line does not give in usable form is 0.
 */
#include "listing_parser_cases.h"

TEST(OtherListings, Vms) {
    // Sizes count blocks of 512 bytes, so 12 becomes 6144, and of "1/3" the first number is used.
    // The version after ";" is dropped, as is .DIR from a directory. Read-only follows the second
    // protection group: RE there lacks W, while INDEX.HTML has RWED. A name alone on its line is
    // unreadable.
    const Listed cases[] = {
        {"Directory DISK$USER:[WEB]", N},
        {"INDEX.HTML;3          12  2-JUL-2003 10:30:13.64  [WEB,JOHN]  (RWED,RWED,RE,)", E,
         "INDEX.HTML", 12 * 512, F, Local(2003, 7, 2, 10, 30, 13)},
        {"SUBDIR.DIR;1           1/3   18-DEC-2002 15:00:00  [WEB,JOHN]  (RWE,RWE,RE,RE)", E,
         "SUBDIR", 512, D, Local(2002, 12, 18, 15)},
        {"READONLY.TXT;12        2  19-DEC-2002 09:01  [WEB]  (RWED,RE,RE,)", E, "READONLY.TXT",
         1024, R, Local(2002, 12, 19, 9, 1)},
        {"Total of 3 files, 15/20 blocks.", N},
        {"Grand total of 2 directories, 5 files, 100 blocks.", N},
        {"LONELY.TXT;1", U},
    };
    ExpectListLines(cases);
}

TEST(OtherListings, MvsDataSetsAndMembers) {
    // Dsorg decides the kind: PO is a directory, PS a file. Space is not given in bytes, so sizes
    // stay 0. Migrated, tape and pseudo-directory lines have no date. For a member the time is
    // that of the change, not the creation: 2002/10/11, not 2002/09/12.
    const Listed cases[] = {
        {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname", N},
        {"WYOSPT 3420   2003/06/07  1  200  FB      80  6160  PO  INCLUDE.SRC", E, "INCLUDE.SRC", 0,
         D, Local(2003, 6, 7)},
        {"WYOSPT 3390   2003/06/08  1    2  FB      80  3120  PS  DATA.TXT", E, "DATA.TXT", 0, F,
         Local(2003, 6, 8)},
        {"Migrated                                                OLD.DATA", E, "OLD.DATA", 0, F,
         0},
        {"ARCIVE Not Direct Access Device                         TAPE.DATA", E, "TAPE.DATA", 0, F,
         0},
        {"Pseudo Directory                                        SUBQUAL", E, "SUBQUAL", 0, D, 0},
        {" Name     VV.MM   Created       Changed      Size  Init   Mod   Id", N},
        {"MEMBER1   01.03 2002/09/12 2002/10/11 09:37    11    11     0 USERID", E, "MEMBER1", 0, F,
         Local(2002, 10, 11, 9, 37)},
    };
    ExpectListLines(cases);
}

TEST(OtherListings, ZvmAndAs400) {
    // z/VM name and type are joined by a dot. Only fixed-length records give a size, 80 * 43 =
    // 3440; with V it stays 0. For AS/400 the separator and the values settle the date order:
    // 11/05/03 is 5 November 2003, 23.02.00 has the day first, and 13/11/05 must begin with the
    // year because there is no month 13. A member keeps only the last part of its path.
    const Listed cases[] = {
        {"PROFILE  EXEC     A1 V    68         22          1 2003-06-13 14:11:55 -", E,
         "PROFILE.EXEC", 0, F, Local(2003, 6, 13, 14, 11, 55)},
        {"README   TXT      A1 F    80         43          1 6/13/03 14:12:01 -", E, "README.TXT",
         80 * 43, F, Local(2003, 6, 13, 14, 12, 1)},
        {"SUBDIR   DIR      -  -     -          -          - 2003-06-13 14:11:55 -", E, "SUBDIR", 0,
         D, Local(2003, 6, 13, 14, 11, 55)},
        {"QSYS            77824 02/23/00 15:09:55 *DIR       QSYS.LIB/", E, "QSYS.LIB", 77824, D,
         Local(2000, 2, 23, 15, 9, 55)},
        {"MYUSER          12288 11/05/03 10:14:08 *STMF      index.html", E, "index.html", 12288, F,
         Local(2003, 11, 5, 10, 14, 8)},
        {"MYUSER          12288 23.02.00 10:14:08 *STMF      day first.html", E, "day first.html",
         12288, F, Local(2000, 2, 23, 10, 14, 8)},
        {"MYUSER          65536 13/11/05 10:14:08 *FILE      MYFILE.FILE", E, "MYFILE.FILE", 65536,
         F, Local(2013, 11, 5, 10, 14, 8)},
        {"MYUSER                                  *MEM       MYLIB.LIB/MYFILE.FILE/MBR1.MBR", E,
         "MBR1.MBR", 0, F, 0},
    };
    ExpectListLines(cases);
}

TEST(OtherListings, EmbeddedAndMainframes) {
    // Column order differs by system. VxWorks marks a directory behind the name. OS-9 puts a
    // hexadecimal sector before the size, so 1234 counts and 3a200 does not; its dates run year
    // first, its times have no colon, and "-------r" without w is read-only. The Nortel date runs
    // day first: 06/03/04 is 6 March 2004.
    const Listed cases[] = {
        // VxWorks.
        {"  size          date       time       name", N},
        {"--------       ------     ------    --------", N},
        {"   41216       OCT-04-2005 12:14:05    VXWORKS.BIN", E, "VXWORKS.BIN", 41216, F,
         Local(2005, 10, 4, 12, 14, 5)},
        {"       0       JAN-01-1980 00:00:00    DIR1                  <DIR>", E, "DIR1", 0, D,
         Local(1980, 1, 1)},
        // OS-9.
        {" Owner    Last modified  Attributes Sector Bytecount Name", N},
        {" 0.0     05/03/15 1430   d-ewrewr     7fc    160     CMDS", E, "CMDS", 160, D,
         Local(2005, 3, 15, 14, 30)},
        {" 12.0    97/11/04 0954   ------wr   3a200   1234     startup", E, "startup", 1234, F,
         Local(1997, 11, 4, 9, 54)},
        {" 12.0    97/11/04 0954   -------r      3a     10     locked", E, "locked", 10, R,
         Local(1997, 11, 4, 9, 54)},
        // Tandem / HP NonStop.
        {"File         Code             EOF  Last Modification    Owner  RWEP", N},
        {"ALTERLOG         101            146 24-Feb-05 15:50:04 255, 0 \"nnnn\"", E, "ALTERLOG",
         146, F, Local(2005, 2, 24, 15, 50, 4)},
        {"ODDFILE         101O             12 01-Jan-99 00:00:00 100,255 \"oooo\"", E, "ODDFILE",
         12, F, Local(1999, 1, 1)},
        // Nortel.
        {"BOOT.CFG   1014196  06/03/04  Thur.  10:20:03", E, "BOOT.CFG", 1014196, F,
         Local(2004, 3, 6, 10, 20, 3)},
    };
    ExpectListLines(cases);
}
