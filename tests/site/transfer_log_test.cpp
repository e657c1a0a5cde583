/*
 * Calls CTransferLog with fixed values and compares the file it writes byte for byte, along with
 * the list of ignored errors it keeps in memory. The two are checked apart because they differ:
 * the file gets every record, the list only failed ones about the host, and the list works without
 * a file.
 */
#include "site/transfer_log.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// std::tm counts years from 1900 and months from 0, so 2024 and 3 are stored as 124 and 2. The -1
// leaves it to mktime to decide whether daylight saving applies.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(TransferLog, WritesEveryRecordKindWithCrLf) {
    TempDir dir;
    const std::string path = dir / "site0305.txt";
    CTransferLog log;
    ASSERT_TRUE(log.Open(path));
    log.Logon(true, "ftp.example.jp", LocalTime(2024, 3, 5, 9, 7, 3));
    // The last argument picks the word at the end of the record: 2 gives BINARY, 1 gives ASCII.
    log.CopyTo(true, "/home/u/site", "a.htm", 2);
    // The root already ends in a slash, so the joined path must be "/b.txt" and not "//b.txt".
    log.CopyTo(true, "/", "b.txt", 1);
    log.MkDir(true, "/", "img");
    log.CopyFrom(true, "/www", "c.gif", 2);
    log.Del(true, "/", "a.htm");
    log.Del(true, "/www", "a.htm");
    log.RmDir(true, "/www", "old");
    log.Chmod(true, "/home/u/site", "x.cgi");
    log.LocalDel(true, "/home/u/site", "gone.htm");
    log.LocalRmDir(true, "/home/u/site", "drafts");
    // Closed before the file is read, so nothing is still waiting in a buffer.
    log.Close();
    // Host deletions are in capitals and local ones in small letters, which is all that tells DEL
    // from del. One logon writes two lines.
    EXPECT_EQ(ReadFile(path), "=====\r\nLOGON,ftp.example.jp,2024/03/05 09:07:03\r\n"
                              "COPYTO,/home/u/site/a.htm,BINARY\r\n"
                              "COPYTO,/b.txt,ASCII\r\n"
                              "MKDIR,/img\r\n"
                              "COPYFROM,/www/c.gif,BINARY\r\n"
                              "DEL,/a.htm\r\n"
                              "DEL,/www/a.htm\r\n"
                              "RMDIR,/www/old\r\n"
                              "CHMOD,/home/u/site/x.cgi\r\n"
                              "del,/home/u/site/gone.htm\r\n"
                              "rmdir,/home/u/site/drafts\r\n");
    EXPECT_TRUE(log.IgnoredErrors().empty());
}

TEST(TransferLog, FailuresAreStarredAndHostOnesKeptAsIgnoredErrors) {
    TempDir dir;
    const std::string path = dir / "log.txt";
    CTransferLog log;
    ASSERT_TRUE(log.Open(path));
    log.Logon(false, "h", LocalTime(2024, 1, 2, 3, 4, 5));
    log.CopyTo(false, "/s", "a.htm", 2);
    log.LocalDel(false, "/s", "b.htm");
    log.LocalRmDir(false, "/s", "d");
    log.Chmod(false, "/s", "x.cgi");
    log.Close();
    // The star stands once in front of each failed record, so the second line of the failed logon
    // has none.
    EXPECT_EQ(ReadFile(path), "*=====\r\nLOGON,h,2024/01/02 03:04:05\r\n"
                              "*COPYTO,/s/a.htm,BINARY\r\n"
                              "*del,/s/b.htm\r\n"
                              "*rmdir,/s/d\r\n"
                              "*CHMOD,/s/x.cgi\r\n");
    // Kept without the closing line break, and with a bare "\n" inside the logon record where the
    // file has CR LF. The failed local deletions are left out.
    EXPECT_EQ(log.IgnoredErrors(),
              (std::vector<std::string>{"*=====\nLOGON,h,2024/01/02 03:04:05",
                                        "*COPYTO,/s/a.htm,BINARY", "*CHMOD,/s/x.cgi"}));
}

TEST(TransferLog, WithoutAFileOnlyTheIgnoredErrorsAreKept) {
    CTransferLog log;
    // An empty path counts as success although no file is opened, so IsOpen must be asked to tell
    // the two apart.
    ASSERT_TRUE(log.Open(""));
    EXPECT_FALSE(log.IsOpen());
    log.Del(false, "/", "a.htm");
    log.MkDir(false, "/w", "d");
    EXPECT_EQ(log.IgnoredErrors(), (std::vector<std::string>{"*DEL,/a.htm", "*MKDIR,/w/d"}));
    log.ClearIgnoredErrors();
    EXPECT_TRUE(log.IgnoredErrors().empty());
}

TEST(TransferLog, TwoRunsAppendToTheSameFile) {
    TempDir dir;
    const std::string path = dir / "log.txt";
    for (int run = 0; run < 2; ++run) {
        // Each pass has its own log object, destroyed at the end of the pass without a Close. The
        // second must find the first one's record in the file and add to it.
        CTransferLog log;
        ASSERT_TRUE(log.Open(path));
        log.Del(true, "/", "a.htm");
    }
    EXPECT_EQ(ReadFile(path), "DEL,/a.htm\r\nDEL,/a.htm\r\n");
}

TEST(TransferLog, AFolderThatCannotHoldTheFileFailsToOpen) {
    TempDir dir;
    CTransferLog log;
    EXPECT_FALSE(log.Open(dir / "missing/log.txt"));
    EXPECT_FALSE(log.IsOpen());
    // The log stays usable after a failed Open: the record has no file to go to but is still kept
    // in memory.
    log.Del(false, "/", "a.htm");
    EXPECT_EQ(log.IgnoredErrors().size(), 1u);
}

} // namespace
