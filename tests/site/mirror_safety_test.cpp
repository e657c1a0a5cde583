// What a mirror run must never delete or overwrite, against real servers: hidden names, names
// that differ only in case, host links, listings with lines that cannot be read.
#include "site/sync_run_fixture.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Values of referenceSide: the side named is the model, and a run changes the other side to match
// it.
constexpr int kLocalReference = 0, kHostReference = 1;

// Every transfer and deletion is confirmed, so only the run's own rules hold anything back.
class MirrorSafetyTest : public SyncRunTest {
  protected:
    using SyncRunTest::SyncRunTest;

    // One run with a log of its own.
    std::int32_t Run() {
        // Drops the lines of earlier runs, so that LinesContaining counts messages of the latest
        // run alone.
        m_output.lines.clear();
        return RunOnce();
    }
    std::string Log() const { return ::testing::PrintToString(m_output.lines); }
    int LinesContaining(const std::string& text) const {
        return int(std::count_if(m_output.lines.begin(), m_output.lines.end(),
                                 [&](const std::string& l) { return l.find(text) != l.npos; }));
    }
    int Sent(const std::string& verb) const { return m_server.CountCommands(verb); }
    // Uploads rename their temporary file into place; only renames of site files count here.
    int SiteRenamesSent() const {
        // "RNFR /www/A.htm" counts, while "RNFR /www/.veltrane-4242-7.part" does not, because its
        // last component starts like an upload's temporary name.
        int renames = 0;
        for (const std::string& command : m_server.Commands())
            renames +=
                command.rfind("RNFR ", 0) == 0 && command.find("/.veltrane-") == std::string::npos;
        return renames;
    }
};

TEST_F(MirrorSafetyTest, HiddenNamesAreInvisibleOnBothSidesWhileWebServerNamesTravel) {
    for (const char* name : {".ssh/authorized_keys", ".profile", ".ftpquota", "old/.ftpquota"})
        WriteFile(Host(name), "host's own");
    // The folder "old" is missing locally, so its visible file must go. The folder itself has to
    // stay, since it also holds a hidden .ftpquota.
    WriteFile(Host("old/gone.htm"), "deleted with its folder");
    for (const char* name : {".htaccess", ".htpasswd", ".user.ini", ".well-known/acme", "a.htm",
                             ".git/config", ".env"})
        WriteFile(Local(name), name);

    // The first run does the work and the second must find nothing left to do. A hidden name taken
    // for an extra file, or another try at removing "old", would show up as a command in the
    // second run.
    for (int run = 0; run < 2; ++run) {
        ASSERT_NE(Run(), 0) << run << Log();
        for (const char* name : {".ssh/authorized_keys", ".profile", ".ftpquota", "old/.ftpquota"})
            EXPECT_EQ(ReadFile(Host(name)), "host's own") << name;
        EXPECT_FALSE(fs::exists(Host("old/gone.htm")));
        for (const char* name :
             {".htaccess", ".htpasswd", ".user.ini", ".well-known/acme", "a.htm"})
            EXPECT_EQ(ReadFile(Host(name)), name) << name;
        EXPECT_FALSE(fs::exists(Host(".git")));
        EXPECT_FALSE(fs::exists(Host(".env")));
    }
    // The first run did upload files, so a count of 0 also relies on the command log covering only
    // the latest run.
    EXPECT_EQ(Sent("STOR") + Sent("DELE") + Sent("RMD"), 0) << "second run";

    // The PC follows the host, listed with LIST -a here and MLSD above.
    m_site.Mirror().referenceSide = kHostReference;
    m_site.m_bCacheHostListings = 0;
    // Each side now has a hidden folder that the other lacks. The host's must not be fetched, and
    // the local one must not be deleted as missing on the host.
    WriteFile(Host(".cfg/settings"), "host only");
    WriteFile(Local(".git/HEAD"), "local only");
    for (int run = 0; run < 2; ++run) {
        ASSERT_NE(Run(), 0) << run << Log();
        EXPECT_FALSE(fs::exists(Local(".profile")));
        EXPECT_FALSE(fs::exists(Local(".cfg")));
        EXPECT_EQ(ReadFile(Local(".git/HEAD")), "local only");
        EXPECT_EQ(ReadFile(Local(".env")), ".env");
        EXPECT_EQ(ReadFile(Local(".user.ini")), ".user.ini");
    }
    EXPECT_EQ(Sent("RETR"), 0) << "second run";
}

// The same rule on the local side: "old" is unknown to the host, yet only its visible file is
// deleted, and the folder left behind does not make the run fail.
TEST_F(MirrorSafetyTest, FolderThatHoldsHiddenNamesStaysWhenItsSiteFilesGo) {
    m_site.Mirror().referenceSide = kHostReference;
    WriteFile(Local("old/page.htm"), "page");
    WriteFile(Local("old/.keep"), "hidden");
    ASSERT_NE(Run(), 0) << Log();
    EXPECT_FALSE(fs::exists(Local("old/page.htm")));
    EXPECT_EQ(ReadFile(Local("old/.keep")), "hidden");
}

TEST_F(MirrorSafetyTest, FailedLocalDeletionSaysWhy) {
    m_site.Mirror().referenceSide = kHostReference;
    WriteFile(Local("extra.htm"), "gone before its deletion");
    // Removes the file after the run has decided to delete it but before it does so. The deletion
    // then meets a missing file, which fails the run and must be logged with the system's reason.
    m_prompter.onConfirm = [this] { fs::remove(Local("extra.htm")); };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(LinesContaining("ERR>extra.htm の削除ができません。(No such file or directory)"), 1)
        << Log();
}

using Files = std::vector<std::pair<std::string, std::string>>; // name, content

struct CaseCase {
    const char* what;
    int referenceSide;
    Files local, host;           // before the run
    Files localAfter, hostAfter; // every file of each side after it
    // Whether the log must say that renaming A.htm to a.htm was refused.
    bool renameRefused;
};

Files FilesIn(const std::string& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
    // A directory is read in no fixed order. Sorting by bytes puts "A.htm" before "a.htm", the
    // order in which the expected lists are written.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(MirrorSafetyTest, CaseRenameNeverReplacesTheOtherFile) {
    m_site.Mirror().caseConversion = 1; // to lower case
    // The loop below replaces the host's files directly, so a listing kept from one case would be
    // wrong for the next.
    m_site.m_bCacheHostListings = 0;
    // In the first two cases the reference side holds both spellings, and A.htm would have to
    // become a.htm, which is taken. The rename is refused, A.htm is not transferred, and only the
    // content of a.htm reaches the other side. In the last two the pair is on the side that
    // follows, so no rename comes up. The test needs a file system that tells the two spellings
    // apart.
    const CaseCase cases[] = {
        {"local pair, upload mirror",
         kLocalReference,
         {{"A.htm", "L1"}, {"a.htm", "L2"}},
         {},
         {{"A.htm", "L1"}, {"a.htm", "L2"}},
         {{"a.htm", "L2"}},
         true},
        {"host pair, download mirror",
         kHostReference,
         {},
         {{"A.htm", "H1"}, {"a.htm", "H2"}},
         {{"a.htm", "H2"}},
         {{"A.htm", "H1"}, {"a.htm", "H2"}},
         true},
        // The partner of the same spelling is found first; the other one is left alone.
        {"host pair, upload mirror",
         kLocalReference,
         {{"a.htm", "L2"}},
         {{"A.htm", "H1"}, {"a.htm", "L2"}},
         {{"a.htm", "L2"}},
         {{"A.htm", "H1"}, {"a.htm", "L2"}},
         false},
        {"local pair, download mirror",
         kHostReference,
         {{"A.htm", "L1"}, {"a.htm", "H2"}},
         {{"a.htm", "H2"}},
         {{"A.htm", "L1"}, {"a.htm", "H2"}},
         {{"a.htm", "H2"}},
         false},
    };
    for (const CaseCase& c : cases) {
        // The cases share one server and one local folder, so both are emptied first.
        for (const std::string& folder : {Host(""), m_local.Path()})
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
        for (const auto& [name, content] : c.local)
            WriteFile(Local(name), content);
        for (const auto& [name, content] : c.host)
            WriteFile(Host(name), content);
        m_site.Mirror().referenceSide = c.referenceSide;
        // A refused rename is logged as an error, but the run as a whole still succeeds.
        ASSERT_NE(Run(), 0) << c.what << Log();
        EXPECT_EQ(FilesIn(m_local.Path()), c.localAfter) << c.what;
        EXPECT_EQ(FilesIn(Host("")), c.hostAfter) << c.what;
        EXPECT_EQ(LinesContaining("ERR>A.htm を a.htm にﾘﾈｰﾑすると"), c.renameRefused ? 1 : 0)
            << c.what << Log();
        EXPECT_EQ(SiteRenamesSent(), 0) << c.what;
    }
}

// The host lists /www from canned text; the files behind the names are real where a test
// puts them.
class CannedListingTest : public MirrorSafetyTest,
                          public ::testing::WithParamInterface<bool> { // true: MLSD
  protected:
    // The parameter decides whether the server offers MLSD, and the line builders below use the
    // same parameter, so the canned text fits the command the run sends.
    CannedListingTest()
        : MirrorSafetyTest(GetParam() ? FtpTestServer::Options().CannedListings()
                                      : FtpTestServer::Options().CannedListings().NoMlsd()) {}

    // Listing lines for a file, a folder and a link, in the server's form.
    static std::string FileLine(const std::string& name, int size) {
        // In the MLSD form a single blank separates the facts from the name; UnreadableLine relies
        // on leaving it out.
        return GetParam() ? "type=file;size=" + std::to_string(size) + ";modify=20200101000000; " +
                                name + "\r\n"
                          : "-rw-r--r--   1 web web " + std::to_string(size) + " Jan 01  2020 " +
                                name + "\r\n";
    }
    static std::string DirLine(const std::string& name) {
        return GetParam() ? "type=dir;modify=20200101000000; " + name + "\r\n"
                          : "drwxr-xr-x   2 web web 4096 Jan 01  2020 " + name + "\r\n";
    }
    // A line no parser reads: a date that is none, or no blank before the name.
    static std::string UnreadableLine(const std::string& name) {
        return GetParam() ? "type=file;size=4;modify=20200101000000;" + name + "\r\n"
                          : "-rw-r--r--   1 web web 4 Foo 99 99:99 " + name + "\r\n";
    }
    static std::string LinkLine(const std::string& name, const std::string& target) {
        // The size of a link is the length of its target, 9 for "index.htm". Only the LIST form
        // shows the target itself; MLSD marks the link by its type.
        return GetParam() ? "type=OS.unix=symlink;size=" + std::to_string(target.size()) +
                                ";modify=20200101000000; " + name + "\r\n"
                          : "lrwxrwxrwx   1 web web " + std::to_string(target.size()) +
                                " Jan 01  2020 " + name + " -> " + target + "\r\n";
    }
};

TEST_P(CannedListingTest, HostLinksAreNeitherFetchedNorReplacedNorDeleted) {
    WriteFile(Host("index.htm"), "home");
    // Three links: to a file in the same folder, to nothing, and to a folder elsewhere. The first
    // shares its name with a local file, which a run could overwrite or delete in one direction
    // and upload over the link in the other.
    m_server.SetListing("/www", FileLine("index.htm", 4) + LinkLine("alias.htm", "index.htm") +
                                    LinkLine("dangling.htm", "nowhere") +
                                    LinkLine("docs", "/srv/docs"));
    WriteFile(Local("alias.htm"), "the local file of the link's name");
    // The order matters: the first run fetches index.htm. Starting with the local side as the
    // model, the host's index.htm would be an extra file and be deleted.
    for (int side : {kHostReference, kLocalReference}) {
        m_site.Mirror().referenceSide = side;
        m_site.m_bCacheHostListings = 0;
        ASSERT_NE(Run(), 0) << side << Log();
        EXPECT_EQ(ReadFile(Local("alias.htm")), "the local file of the link's name") << side;
        EXPECT_FALSE(fs::exists(Local("dangling.htm"))) << side;
        EXPECT_FALSE(fs::exists(Local("docs"))) << side;
        // One message for each of the three links.
        EXPECT_EQ(LinesContaining("はﾎｽﾄ上のﾘﾝｸなので飛ばします"), 3) << side << Log();
        // The link's name must not appear in any command, which rules out fetching, replacing and
        // renaming it as well as deleting it.
        for (const std::string& command : m_server.Commands())
            EXPECT_EQ(command.find("alias"), std::string::npos) << side << command;
        EXPECT_EQ(Sent("DELE") + Sent("RMD"), 0) << side;
    }
    EXPECT_EQ(ReadFile(Local("index.htm")), "home");
}

TEST_P(CannedListingTest, UnreadableLinesKeepEveryLocalFileAndFailTheRun) {
    WriteFile(Host("sub/new.htm"), "new");
    // The name holds a raw escape byte, to show that listing text cannot send control characters
    // into the log.
    m_server.SetListing("/www", FileLine("index.htm", 4) + DirLine("sub") +
                                    UnreadableLine("odd\x1b[2J.htm"));
    WriteFile(Host("index.htm"), "home");
    // Neither file is in the readable part of the listing. Since the unreadable line could name
    // either of them, nothing in this folder may be deleted.
    WriteFile(Local("odd.htm"), "perhaps the unreadable one");
    WriteFile(Local("gone.htm"), "not listed at all");
    // The folder "sub" has a listing of its own without such a line, so deleting and fetching go
    // on there as usual.
    WriteFile(Local("sub/gone.htm"), "the readable folder's own");
    m_site.Mirror().referenceSide = kHostReference;
    // The second run lists /www again, since the cache file keeps no listing with such lines:
    // that listing logs the line again.
    for (int run = 0; run < 2; ++run) {
        // Keeping the files is not enough: the run must also report failure, because the folder
        // was not fully compared.
        EXPECT_EQ(Run(), 0) << run << Log();
        EXPECT_EQ(ReadFile(Local("odd.htm")), "perhaps the unreadable one");
        EXPECT_EQ(ReadFile(Local("gone.htm")), "not listed at all");
        EXPECT_FALSE(fs::exists(Local("sub/gone.htm")));
        EXPECT_EQ(ReadFile(Local("sub/new.htm")), "new");
        // The log spells the escape byte as the four characters \x1b. The line end of two
        // characters is cut off before the comparison.
        const std::string line = UnreadableLine("odd\\x1b[2J.htm");
        EXPECT_EQ(
            LinesContaining("ERR>一覧の次の行を読めません: " + line.substr(0, line.size() - 2)), 1)
            << Log();
        EXPECT_EQ(LinesContaining("ERR>/www の一覧に読めない行があったので"), 1) << Log();
        for (const std::string& line : m_output.lines)
            EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    }

    // The host follows the PC: what the host lists beside such a line stays too.
    m_site.Mirror().referenceSide = kLocalReference;
    // host-only.htm has no local partner and would normally be deleted. The unreadable line beside
    // it holds that back and fails the run.
    m_server.SetListing("/www", FileLine("host-only.htm", 4) + UnreadableLine("odd.htm"));
    WriteFile(Host("host-only.htm"), "host");
    EXPECT_EQ(Run(), 0) << Log();
    EXPECT_EQ(Sent("DELE"), 0);
    EXPECT_EQ(ReadFile(Host("host-only.htm")), "host");
}

// A folder listed ahead of the walk on another connection logs what it could not read as a
// listing of the walk's own does: once, among the walk's lines.
TEST_P(CannedListingTest, AListingReadAheadLogsWhatItCouldNotRead) {
    if (!GetParam())
        GTEST_SKIP() << "listings are read ahead where the host lists by path";
    WriteFile(Host("sub/new.htm"), "new");
    m_server.SetListing("/www/sub", FileLine("new.htm", 3) + FileLine("bad\xff.htm", 4) +
                                        UnreadableLine("odd.htm"));
    m_site.Mirror().referenceSide = kHostReference;
    m_site.m_bCacheHostListings = 0;
    // The person answers slowly: the extra connections have read /www/sub by then.
    SettingsStore().WriteInt("SyncProp/Confirm", "CopyfromDir", 1);
    SettingsStore().WriteInt("SyncProp/Confirm", "AfterTrans", 1);
    m_prompter.onConfirm = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    const std::string line = UnreadableLine("odd.htm");
    for (const int connections : {1, 3}) {
        m_connections = connections;
        fs::remove_all(Local("sub"));
        EXPECT_EQ(Run(), 0) << connections << Log();
        EXPECT_EQ(ReadFile(Local("sub/new.htm")), "new") << connections;
        EXPECT_EQ(
            LinesContaining("ERR>一覧の次の行を読めません: " + line.substr(0, line.size() - 2)), 1)
            << connections << Log();
        EXPECT_EQ(LinesContaining("はﾌｧｲﾙ名に使えないので無視します。"), 1) << connections << Log();
        EXPECT_EQ(LinesContaining("ERR>/www/sub の一覧に読めない行があったので"), 1)
            << connections << Log();
    }
}

// Every MLSD line ends with CR LF: a reply without it was cut short (a connection dropped while
// the server still said 226), and what it lacks after its last line may be anything.
TEST_P(CannedListingTest, AnMlsdReplyCutShortKeepsEveryLocalFile) {
    if (!GetParam())
        GTEST_SKIP() << "MLSD defines its line ends";
    const std::string whole = FileLine("b.htm", 1);
    m_server.SetListing("/www", FileLine("a.htm", 1) + whole.substr(0, whole.size() - 2));
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
        WriteFile(Host(name), "h");
        WriteFile(Local(name), "h");
    }
    m_site.Mirror().referenceSide = kHostReference;
    m_site.m_bCacheHostListings = 0;
    EXPECT_EQ(Run(), 0) << Log();
    EXPECT_EQ(FilesIn(m_local.Path()), (Files{{"a.htm", "h"}, {"b.htm", "h"}, {"c.htm", "h"}}));
    EXPECT_EQ(LinesContaining("ERR>/www の一覧に読めない行があったので"), 1) << Log();
}

TEST_P(CannedListingTest, ListingOverItsCapFailsTheFolderWithAClearMessage) {
    const std::string line = FileLine("a-name-of-fifty-bytes-to-fill-the-listing-with.htm", 4);
    // Builds a listing of just under 65 MiB, above the cap of 64. In the MLSD form a line has 92
    // bytes, so 68157440 / 92 gives 740841 repeats and 68157372 bytes; rounding down loses less
    // than one line.
    m_server.SetListing("/www",
                        "#repeat " + std::to_string((65 << 20) / line.size()) + "\n" + line);
    m_site.Mirror().referenceSide = kHostReference;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(LinesContaining("ERR>/www の一覧が64MBを超えたので読みません。"), 1) << Log();
}

// A LIST gives the date alone for an entry dated ahead of the host's clock, as for an old one:
// a local copy written later that day is no newer, and with the host as the reference the
// host's copy comes down instead of the older local one going up over it.
TEST_P(CannedListingTest, ADateAloneSendsNoLocalCopyOverTheReference) {
    if (GetParam())
        GTEST_SKIP() << "MLSD gives the time of day";
    std::time_t day = std::time(nullptr) - 10 * 86400;
    std::tm fields{};
    localtime_r(&day, &fields);
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    day = std::mktime(&fields);
    char date[32];
    std::strftime(date, sizeof date, "%b %d  %Y", &fields);
    m_server.SetListing("/www", "-rw-r--r--   1 web web 4 " + std::string(date) + " page.htm\r\n");
    WriteFile(Host("page.htm"), "new!");
    WriteFile(Local("page.htm"), "old.");
    const timespec written[2] = {{day + 5 * 3600, 0}, {day + 5 * 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Local("page.htm").c_str(), written, 0), 0);
    m_site.Mirror().referenceSide = kHostReference;
    m_site.m_bCacheHostListings = 0;
    ASSERT_NE(Run(), 0) << Log();
    EXPECT_EQ(Sent("STOR"), 0) << Log();
    EXPECT_EQ(ReadFile(Host("page.htm")), "new!");
    EXPECT_EQ(ReadFile(Local("page.htm")), "new!");
}

INSTANTIATE_TEST_SUITE_P(ListOrMlsd, CannedListingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mlsd" : "List"; });

class ProbeWithoutCacheTest : public MirrorSafetyTest, public ::testing::WithParamInterface<bool> {
  protected:
    ProbeWithoutCacheTest()
        : MirrorSafetyTest(GetParam() ? FtpTestServer::Options()
                                      : FtpTestServer::Options().NoMlsd()) {}
};

TEST_P(ProbeWithoutCacheTest, MeasuresAndRemovesTheProbe) {
    m_site.m_bCacheHostListings = 0;
    // A file name in place of a fixed difference makes the run measure it with a probe file of
    // that name.
    m_site.Mirror().timeDifference = "veltrtdf.htm";
    WriteFile(Local("a.htm"), "a");
    // The second run starts with no probe on the host, so it has to upload, measure and remove it
    // once more.
    for (int run = 0; run < 2; ++run) {
        ASSERT_NE(Run(), 0) << run << Log();
        // Server and test share one clock, so the measured difference is 0 days, logged once in
        // each run.
        EXPECT_EQ(LinesContaining("ﾛｰｶﾙとﾎｽﾄの実時間差 0日"), 1) << Log();
        EXPECT_FALSE(fs::exists(Host("veltrtdf.htm")));
    }
    EXPECT_EQ(ReadFile(Host("a.htm")), "a");
}

INSTANTIATE_TEST_SUITE_P(ListOrMlsd, ProbeWithoutCacheTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mlsd" : "List"; });

} // namespace
