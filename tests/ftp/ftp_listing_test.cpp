#include "ftp/file_entry.h"
#include "support/ftp_server.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <utime.h>

namespace {

// A folder with a dot-file, a name with a blank, a year-old file and a subfolder.
void FillSiteFolder(const std::string& root) {
    // With the subfolder this makes four entries, the count that the listings of /site are checked
    // against.
    WriteFile(root + "/site/.htaccess", "deny");
    WriteFile(root + "/site/a b.html", "<html>");
    WriteFile(root + "/site/old.txt", "1234");
    mkdir((root + "/site/img").c_str(), 0755);
    std::tm old{};
    old.tm_year = 2019 - 1900;
    // Months count from 0, so 2 is March.
    old.tm_mon = 2;
    old.tm_mday = 4;
    // Noon UTC falls on 4 March from twelve hours behind to just under twelve hours ahead, so the
    // local date read back below is the same in nearly every zone.
    old.tm_hour = 12;
    const utimbuf times{timegm(&old), timegm(&old)};
    utime((root + "/site/old.txt").c_str(), &times);
}

// The pointer leads into the list, so it must not be used after the list changes or goes away.
const CFileEntry* Find(const CFileEntryList& list, const std::string& name) {
    const int index = list.FindName(name);
    return index < 0 ? nullptr : &list[index];
}

class ListDirTest : public FtpServerTest {
  protected:
    using FtpServerTest::FtpServerTest;
    // The files are in place before the logon. A failed assertion here also keeps the test body
    // from running without a session.
    void SetUp() override {
        FtpServerTest::SetUp();
        FillSiteFolder(server.Root());
        ASSERT_TRUE(ftp.Logon());
    }
};

class ListDirByKind : public ListDirTest, public ::testing::WithParamInterface<bool> {
  protected:
    // True means a server without MLSD, so that the client has to use LIST.
    ListDirByKind()
        : ListDirTest(GetParam() ? FtpTestServer::Options().NoMlsd() : FtpTestServer::Options()) {}
};

TEST_P(ListDirByKind, ListsEveryEntryWithItsFacts) {
    const bool forceList = GetParam();
    CFileEntryList list;
    ASSERT_TRUE(ftp.ListDir("/site", list));
    EXPECT_EQ(list.GetCount(), 4);
    ASSERT_NE(Find(list, ".htaccess"), nullptr);
    const CFileEntry* blank = Find(list, "a b.html");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->m_nSize, 6u);
    EXPECT_FALSE(blank->IsDirectory());
    const CFileEntry* old = Find(list, "old.txt");
    ASSERT_NE(old, nullptr);
    std::tm fields{};
    const std::time_t written = old->m_tLastWrite;
    localtime_r(&written, &fields);
    EXPECT_EQ(fields.tm_year + 1900, 2019);
    EXPECT_EQ(fields.tm_mon + 1, 3);
    EXPECT_EQ(fields.tm_mday, 4);
    ASSERT_NE(Find(list, "img"), nullptr);
    EXPECT_TRUE(Find(list, "img")->IsDirectory());
    EXPECT_EQ(server.CountCommands(forceList ? "LIST" : "MLSD"), 1);
    // The other command must not have been sent at all: the client has to know beforehand which
    // one the server offers, not find out by failing.
    EXPECT_EQ(server.CountCommands(forceList ? "MLSD" : "LIST"), 0);
}

// One entry asked for alone must be the very entry of its folder's listing; what a single LIST
// cannot tell safely (a name with a blank, a folder) is left to the folder listing.
TEST_P(ListDirByKind, OneEntryIsTheEntryOfItsFolderListing) {
    const bool forceList = GetParam();
    CFileEntryList folder;
    ASSERT_TRUE(ftp.ListDir("/site", folder));
    // The last two columns tell whether the entry can be had alone by MLST or by LIST. Only MLST
    // answers for the name with a blank and for the folder; the missing file gets no answer either
    // way.
    const struct {
        const char* name;
        bool knownFile;
        bool byMlst, byList;
    } cases[] = {
        {".htaccess", true, true, true},     {"old.txt", true, true, true},
        {"a b.html", true, true, false},     {"img", false, true, false},
        {"missing.txt", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearCommands();
        // Being unable to answer is no error for the user, so the log must not grow, whether or
        // not the entry was found.
        const std::size_t logged = output.lines.size();
        CFileEntry entry;
        const bool answered =
            bool(ftp.ListEntry(std::string("/site/") + c.name, entry, c.knownFile));
        ASSERT_EQ(answered, forceList ? c.byList : c.byMlst);
        EXPECT_EQ(output.lines.size(), logged);
        // Neither a full folder listing nor the other kind of single query may have been used to
        // get the answer.
        EXPECT_EQ(server.CountCommands("MLSD"), 0);
        EXPECT_EQ(server.CountCommands(forceList ? "MLST" : "LIST"), 0);
        if (!answered)
            continue;
        const CFileEntry* listed = Find(folder, c.name);
        ASSERT_NE(listed, nullptr);
        // Every one of these fields must agree; a single answer read with another rule for times
        // or attributes would make an unchanged file look different.
        EXPECT_EQ(entry.m_strName, listed->m_strName);
        EXPECT_EQ(entry.m_nSize, listed->m_nSize);
        EXPECT_EQ(entry.m_tCreation, listed->m_tCreation);
        EXPECT_EQ(entry.m_tLastAccess, listed->m_tLastAccess);
        EXPECT_EQ(entry.m_tLastWrite, listed->m_tLastWrite);
        EXPECT_EQ(entry.m_dwAttributes, listed->m_dwAttributes);
    }
}

// False is the server with MLSD, true the one with LIST alone.
INSTANTIATE_TEST_SUITE_P(MlsdAndList, ListDirByKind, ::testing::Values(false, true));

class ListDirActive : public ListDirTest {
  protected:
    // Calls the base set-up directly, because the one in ListDirTest would log on before the
    // connection is switched from passive to active.
    void SetUp() override {
        FtpServerTest::SetUp();
        FillSiteFolder(server.Root());
        ftp.Connection().passive = 0;
        ASSERT_TRUE(ftp.Logon());
    }
};

TEST_F(ListDirActive, EmptyPathListsTheCurrentDirectory) {
    ASSERT_TRUE(ftp.ChangeDir("site/img"));
    CFileEntryList list;
    // An old entry that the successful listing of an empty folder has to clear.
    list.Add(CFileEntry());
    EXPECT_TRUE(ftp.ListDir("", list));
    EXPECT_EQ(list.GetCount(), 0);
    // Counted from the current directory, which the listing before must have left at /site/img;
    // its parent holds the four entries.
    EXPECT_TRUE(ftp.ListDir("..", list));
    EXPECT_EQ(list.GetCount(), 4);
}

class ListDirDropped : public ListDirTest {
  protected:
    ListDirDropped() : ListDirTest(FtpTestServer::Options().DropListings()) {}
};

// A failed listing must not look like an empty folder: a mirror would delete everything.
TEST_F(ListDirDropped, FailedListingsAreFailures) {
    CFileEntryList list;
    EXPECT_FALSE(ftp.ListDir("/site", list));
    EXPECT_EQ(output.lines.back(), "ERR(12003)>426 Connection closed; transfer aborted.");
    // Only the error number and the first digit of the reply are compared, since the rest is the
    // server's own wording.
    EXPECT_FALSE(ftp.ListDir("/missing", list));
    // The server's refusal of the listing itself (pyftpdlib: "501 No such directory.").
    EXPECT_EQ(output.lines.back().rfind("ERR(12003)>5", 0), 0u) << output.lines.back();
    // A failed listing must not cost the session.
    EXPECT_TRUE(ftp.IsLoggedOn());
}

// A server that answers the MLSD of a missing folder as it answers that of an empty one, 550
// (proftpd says "No such file or directory" for the first): a missing folder read as empty
// would have a mirror delete what the folder held on the other side.
class ListDirMlsd550 : public ListDirTest {
  protected:
    ListDirMlsd550() : ListDirTest(FtpTestServer::Options().Mlsd550()) {}
};

TEST_F(ListDirMlsd550, AMissingFolderIsNoEmptyFolder) {
    CFileEntryList list;
    EXPECT_FALSE(ftp.ListDir("/site/missing", list));
    EXPECT_EQ(output.lines.back().rfind("ERR(12003)>550", 0), 0u) << output.lines.back();
    ASSERT_TRUE(ftp.ListDir("/site/img", list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(server.CountCommands("MLST"), 2);
    // A folder entered without a CWD is listed the same way.
    ASSERT_TRUE(ftp.ChangeDir("/site"));
    ASSERT_TRUE(ftp.EnterListedFolder("missing"));
    EXPECT_FALSE(ftp.ListDir("", list));
    EXPECT_EQ(server.CountCommands("CWD"), 1);
}

// libcurl ends a listing answered 450 as one that found nothing, whatever the reply says: a
// folder that vanished after its parent was listed, entered without a CWD, must still fail.
class ListDirMlsd450 : public ListDirTest {
  protected:
    ListDirMlsd450()
        : ListDirTest(FtpTestServer::Options().Fault("reply:MLSD:450:No such file or directory.")) {
    }
};

TEST_F(ListDirMlsd450, AMissingFolderIsNoEmptyFolder) {
    CFileEntryList list;
    ASSERT_TRUE(ftp.ChangeDir("/site"));
    ASSERT_TRUE(ftp.EnterListedFolder("gone"));
    EXPECT_FALSE(ftp.ListDir("", list));
    EXPECT_EQ(output.lines.back(), "ERR(12003)>450 No such file or directory.");
    EXPECT_TRUE(ftp.IsLoggedOn());
    // The same answer for a folder that MLST shows: an empty folder.
    ASSERT_TRUE(ftp.ListDir("/site/img", list));
    EXPECT_EQ(list.GetCount(), 0);
}

// Compares the whole command line, so that "LIST -a" and "LIST" are counted apart.
int CountExact(const FtpTestServer& server, const std::string& command) {
    const std::vector<std::string> commands = server.Commands();
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

class ListDirOptionRefused : public ListDirTest {
  protected:
    ListDirOptionRefused() : ListDirTest(FtpTestServer::Options().NoMlsd().RefuseListOptions()) {}
};

TEST_F(ListDirOptionRefused, FallsBackToAPlainListOnceForTheSession) {
    CFileEntryList list;
    ASSERT_TRUE(ftp.ListDir("/site", list));
    EXPECT_EQ(list.GetCount(), 4);
    ASSERT_TRUE(ftp.ListDir("/site/img", list));
    // The first listing sends "LIST -a", is refused and repeats it as "LIST"; the second goes
    // straight to "LIST". That makes one and two.
    EXPECT_EQ(CountExact(server, "LIST -a"), 1);
    EXPECT_EQ(CountExact(server, "LIST"), 2);
}

// A session that a CWD took into the folder lists it from there; a listing of another folder,
// and one after the host dropped the connection, still go into their folder first.
class ListInPlace : public ListDirTest {
  protected:
    explicit ListInPlace(FtpTestServer::Options options = FtpTestServer::Options().NoMlsd())
        : ListDirTest(options) {}
};

TEST_F(ListInPlace, ListsWhereTheSessionStandsAndNowhereElse) {
    CFileEntryList list;
    ASSERT_TRUE(ftp.ChangeDir("/site/img"));
    server.ClearCommands();
    ASSERT_TRUE(ftp.ListDir("/site/img", list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(server.CountCommands("CWD"), 0) << ::testing::PrintToString(server.Commands());
    ASSERT_TRUE(ftp.ListDir("/site", list));
    EXPECT_EQ(list.GetCount(), 4);
}

class ListInPlaceDropped : public ListInPlace {
  protected:
    ListInPlaceDropped() : ListInPlace(FtpTestServer::Options().NoMlsd().CloseAfterReply("CWD")) {}
};

TEST_F(ListInPlaceDropped, ALogonAnewListsTheFolderAndNotTheEntryFolder) {
    CFileEntryList list;
    ASSERT_TRUE(ftp.ChangeDir("/site"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(ftp.ListDir("/site", list));
    EXPECT_NE(Find(list, ".htaccess"), nullptr);
    EXPECT_EQ(list.GetCount(), 4);
}

// Servers that hide dot-files from a plain LIST and refuse the listing of an empty folder: an
// empty folder must not cost "-a", or later listings lose .htaccess and a mirror acts on that.
class ListDirEmptyRefused : public ListDirTest {
  protected:
    ListDirEmptyRefused()
        : ListDirTest(FtpTestServer::Options().NoMlsd().HideDotFiles().EmptyList550()) {}
};

TEST_F(ListDirEmptyRefused, AnEmptyFolderKeepsDotFilesListed) {
    CFileEntryList list;
    // The empty folder has to come first, as its refusal is what could switch "-a" off for the
    // listing after it. The refusal itself counts as success with no entries.
    ASSERT_TRUE(ftp.ListDir("/site/img", list));
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_TRUE(ftp.ListDir("/site", list));
    EXPECT_NE(Find(list, ".htaccess"), nullptr);
    EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(ListDirTest, NamesInUtf8RoundTrip) {
    // Written straight to the server's disk and later read from there, so the name is tested in
    // both directions: received in the listing and sent in the rename.
    WriteFile(server.Root() + "/日本語 ﾌｧｲﾙ.txt", "x");
    CFileEntryList list;
    ASSERT_TRUE(ftp.ListDir("/", list));
    ASSERT_NE(Find(list, "日本語 ﾌｧｲﾙ.txt"), nullptr);
    EXPECT_TRUE(ftp.RenameFile("/日本語 ﾌｧｲﾙ.txt", "/名前.txt"));
    EXPECT_EQ(ReadFile(server.Root() + "/名前.txt"), "x");
}

class ListDirCp932 : public ListDirTest {
  protected:
    ListDirCp932() : ListDirTest(FtpTestServer::Options().Cp932()) {}
};

TEST_F(ListDirCp932, NamesAreConvertedAtTheBoundary) {
    WriteFile(server.Root() + "/日本語 ﾌｧｲﾙ.txt", "x");
    WriteFile(server.Root() + "/表.htm", "y"); // its second byte in code page 932 is "\"
    CFileEntryList list;
    ASSERT_TRUE(ftp.ListDir("/", list));
    ASSERT_NE(Find(list, "日本語 ﾌｧｲﾙ.txt"), nullptr);
    ASSERT_NE(Find(list, "表.htm"), nullptr);
    std::ostringstream contents;
    // The name from the listing has to be turned back into the server's encoding to find the file.
    EXPECT_TRUE(ftp.GetFile("/日本語 ﾌｧｲﾙ.txt", contents));
    EXPECT_EQ(contents.str(), "x");
    EXPECT_FALSE(ftp.MakeDir("/ü")); // no such character in code page 932
    // The name is refused before anything is sent; a replacement character would create a folder
    // under another name.
    EXPECT_EQ(server.CountCommands("MKD"), 0);
}

} // namespace

namespace {

// Built on FtpServerTest, not ListDirTest, so the test makes its own folder and logs on once the
// canned text is set.
class CannedListDir : public FtpServerTest {
  protected:
    CannedListDir() : FtpServerTest(FtpTestServer::Options().CannedListings().NoMlsd()) {}
};

// Thousands of unreadable lines must not flood the log: the first ones are shown, then a count.
TEST_F(CannedListDir, UnreadableLinesAreCountedAndTheFirstOnesLoggedOnce) {
    mkdir((server.Root() + "/site").c_str(), 0755);
    // One readable line, followed by 150 whose date cannot be read.
    std::string reply = "-rw-r--r--   1 web web 4 Jan 01  2020 good.htm\r\n";
    for (int i = 0; i < 150; ++i)
        reply += "-rw-r--r--   1 web web 4 Foo 99 99:99 odd" + std::to_string(i) + ".htm\r\n";
    server.SetListing("/site", reply);
    ASSERT_TRUE(ftp.Logon());
    // The second listing logs none of the lines again.
    for (const auto& [logged, unlogged] : {std::pair{100, 50}, std::pair{0, 50}}) {
        // Cleared for each round, so the counts belong to one listing. The first shows 100 lines
        // and reports 150 - 100 = 50 more; the second shows none, and the 100 already logged stay
        // out of its count, so it reports 50 again.
        output.lines.clear();
        CFileEntryList list;
        ASSERT_TRUE(ftp.ListDir("/site", list));
        EXPECT_EQ(list.GetCount(), 1);
        // The list itself still counts all 150 lines, whatever the log leaves out.
        EXPECT_EQ(list.UnreadableLines(), 150);
        const auto shown = std::count_if(output.lines.begin(), output.lines.end(), [](auto& l) {
            return l.rfind("ERR>一覧の次の行を読めません: ", 0) == 0;
        });
        EXPECT_EQ(shown, logged);
        EXPECT_EQ(output.lines.back(),
                  "ERR>読めない行がほかに" + std::to_string(unlogged) + "行あります。");
    }
}

} // namespace
