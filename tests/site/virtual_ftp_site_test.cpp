#include "site/virtual_ftp_site.h"

#include "ftp/file_entry.h"
#include "platform/system_clock.h"
#include "site/host_cache_file.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FixedClock : public SystemClock {
  public:
    // The clock interface works in microseconds, so 1700000000 seconds is held as
    // 1700000000000000.
    explicit FixedClock(std::int64_t seconds) : m_micros(seconds * 1000000) {}
    std::int64_t NowMicros() const override { return m_micros; }
    SetResult SetMicros(std::int64_t) override { return SetFailed; }

  private:
    std::int64_t m_micros;
};

// Leaves out the entries for the folder itself and its parent, which a listing may contain, and
// sorts, so the result does not depend on how the server lists.
std::vector<std::string> Names(const CFileEntryList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i].m_strName != "." && list[i].m_strName != "..")
            names.push_back(list[i].m_strName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using NameList = std::vector<std::string>;

class VirtualFtpSiteTest : public ::testing::Test {
  protected:
    // Three folders, so a full walk costs three listings. The files have 6, 2 and 3 bytes, so a
    // size tells which entry was returned.
    void SetUp() override {
        ASSERT_TRUE(server.Started()) << server.Error();
        WriteFile(server.Root() + "/index.htm", "<html>");
        WriteFile(server.Root() + "/sub/b.htm", "bb");
        WriteFile(server.Root() + "/sub/deep/c.htm", "ccc");
    }

    // A new site object on the server, logged on with the local folder as its cache folder.
    std::unique_ptr<VirtualFTPSite> LoggedOn() {
        auto site = std::make_unique<VirtualFTPSite>();
        server.Configure(*site);
        // An ASSERT would not compile here, since it returns without a value; a failed logon is
        // reported and the site is still handed back.
        EXPECT_TRUE(site->Logon(local.Path()));
        return site;
    }

    int Listings() const { return server.CountCommands("MLSD") + server.CountCommands("LIST"); }
    std::string CachePath() const { return local / CacheName(); }
    std::string CacheName() const {
        VirtualFTPSite site;
        server.Configure(site);
        return site.CacheFileName();
    }

    // Lists the root and every folder below it through the cache, as a run does.
    static void WalkTree(VirtualFTPSite& site) {
        // Ends in the root where it began, so it can be run again on the same site. A failed
        // ASSERT leaves only this function; the calling test goes on.
        CFileEntryList list;
        ASSERT_TRUE(site.ListDir("", list));
        ASSERT_TRUE(site.ChangeDir("sub"));
        ASSERT_TRUE(site.ListDir("", list));
        ASSERT_TRUE(site.ChangeDir("deep"));
        ASSERT_TRUE(site.ListDir("", list));
        EXPECT_EQ(Names(list), NameList{"c.htm"});
        ASSERT_TRUE(site.ChangeDir(".."));
        ASSERT_TRUE(site.ChangeDir(".."));
        std::string dir;
        ASSERT_TRUE(site.GetCurDir(dir));
        EXPECT_EQ(dir, "/");
    }

    FtpTestServer server;
    TempDir local;
};

// Two servers on one host keep a cache each; the usual port keeps the name of old cache files.
TEST(CacheFileName, TellsTheHostsServersApart) {
    const struct {
        const char* host;
        std::uint16_t port;
        const char* name;
    } cases[] = {
        {"ftp.example.jp", 21, "ftp.example.jp.taro.cache"},
        {"ftp.example.jp", 2121, "ftp.example.jp_2121.taro.cache"},
        {"ftpes://ftp.example.jp", 21, "ftp.example.jp.taro.cache"},
        {"ftps://ftp.example.jp", 990, "ftp.example.jp.taro.cache"},
        {"sftp://ftp.example.jp", 22, "sftp.ftp.example.jp.taro.cache"},
        {"sftp://ftp.example.jp", 2222, "sftp.ftp.example.jp_2222.taro.cache"},
    };
    for (const auto& c : cases) {
        VirtualFTPSite site;
        site.Connection().host = c.host;
        site.Connection().port = c.port;
        site.Connection().user = "taro";
        EXPECT_EQ(site.CacheFileName(), c.name) << c.host << ":" << c.port;
    }
}

TEST_F(VirtualFtpSiteTest, FirstRunListsTheHostAndWritesTheCacheAtLogoff) {
    auto site = LoggedOn();
    EXPECT_EQ(site->Cache().FolderCount(), 0u);
    WalkTree(*site);
    EXPECT_EQ(Listings(), 3);
    // Listing alone writes nothing to disk; the file appears with the logoff.
    EXPECT_FALSE(fs::exists(CachePath()));
    site->Logoff();
    EXPECT_TRUE(fs::exists(CachePath()));
    EXPECT_FALSE(site->IsCacheChanged());
}

TEST_F(VirtualFtpSiteTest, ANewSiteObjectServesTheTreeFromTheCacheFile) {
    {
        auto first = LoggedOn();
        WalkTree(*first);
        first->Logoff();
    }
    auto second = LoggedOn();
    // Cleared after the logon, so only what the walk itself sends is counted.
    server.ClearCommands();
    WalkTree(*second);
    CFileEntryList list;
    // Naming a file inside a cached folder gives a list with that one entry, taken from the
    // folder's listing. Its size is 2, the length of "bb".
    ASSERT_TRUE(second->ListDir("sub/b.htm", list));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].m_nSize, 2u);
    EXPECT_EQ(Listings(), 0);
    // Even changing folders sends nothing, as the site follows its position in the cached tree.
    EXPECT_EQ(server.CountCommands("CWD"), 0);
    EXPECT_EQ(server.CountCommands("PWD"), 0);
}

TEST_F(VirtualFtpSiteTest, LogonsWithoutChangesDoNotRewriteTheCacheFile) {
    {
        auto site = LoggedOn();
        WalkTree(*site);
        site->Logoff();
    }
    // Set a day back, so that any rewrite shows in the file's time, even one within the same tick
    // of the clock.
    const auto old = fs::last_write_time(CachePath()) - std::chrono::hours(24);
    fs::last_write_time(CachePath(), old);
    for (int run = 0; run < 2; ++run) {
        auto site = LoggedOn();
        WalkTree(*site);
        EXPECT_FALSE(site->IsCacheChanged());
        site->Logoff();
    }
    EXPECT_EQ(fs::last_write_time(CachePath()), old);
}

TEST_F(VirtualFtpSiteTest, ADamagedCacheFileIsAnEmptyCache) {
    // The length is given because the data holds zero bytes; without it the string would end after
    // its first byte.
    WriteFile(CachePath(), std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF/", 11));
    auto site = LoggedOn();
    EXPECT_EQ(site->Cache().FolderCount(), 0u);
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    EXPECT_EQ(Names(list), (NameList{"index.htm", "sub"}));
    site->Logoff();
    // The damaged file has been replaced by a good one.
    auto again = LoggedOn();
    // Only the root was listed before the logoff, so a good file holds one folder.
    EXPECT_EQ(again->Cache().FolderCount(), 1u);
}

TEST_F(VirtualFtpSiteTest, DeletingACachedFileDropsItWithoutAListing) {
    auto site = LoggedOn();
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    server.ClearCommands();
    ASSERT_TRUE(site->DeleteFile("index.htm"));
    EXPECT_FALSE(fs::exists(server.Root() + "/index.htm"));
    EXPECT_EQ(Listings(), 0);
    ASSERT_TRUE(site->ListDir("", list));
    EXPECT_EQ(Names(list), NameList{"sub"});
    EXPECT_TRUE(site->IsCacheChanged());
    // Destroying the site object writes the change, as a logoff would.
    site.reset();
    // Put back without the site knowing. The next site object still does not list it, which shows
    // that its answer came from the cache file and that destroying the first object wrote that
    // file.
    WriteFile(server.Root() + "/index.htm", "back on the host");
    ASSERT_TRUE(LoggedOn()->ListDir("", list));
    EXPECT_EQ(Names(list), NameList{"sub"});
}

TEST_F(VirtualFtpSiteTest, AnUploadWithAKnownDifferenceIsCachedWithoutAListing) {
    FixedClock clock(1700000000);
    auto site = LoggedOn();
    // Set after the logon and before the upload, whose entry takes its times from this clock.
    site->SetClock(clock);
    site->SetKnownTimeDifference(9 * 3600);
    WriteFile(local / "new.htm", "12345");
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    // The folder was listed before this point; from here on the upload must get by without a
    // listing.
    server.ClearCommands();
    ASSERT_TRUE(site->CopyToHost("new.htm", local / "new.htm", true));
    EXPECT_EQ(ReadFile(server.Root() + "/new.htm"), "12345");
    EXPECT_EQ(Listings(), 0);
    ASSERT_TRUE(site->ListDir("new.htm", list));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].m_strName, "new.htm");
    EXPECT_EQ(list[0].m_nSize, 5u);
    // The host's time is the clock plus the known difference: 1700000000 + 32400 = 1700032400.
    EXPECT_EQ(list[0].m_tLastWrite, 1700000000 + 9 * 3600);
    EXPECT_EQ(list[0].m_tCreation, 1700000000 + 9 * 3600);
    // The cache's own stamp is the plain clock time, without the nine hours.
    EXPECT_EQ(site->Cache().TimeStamp(), 1700000000u);
    EXPECT_EQ(Listings(), 0);
}

// A failed upload drops its folder from the cache, so that what it may have left is listed; an
// upload into that folder afterwards must not put back a listing of itself alone, which would
// hide the folder's other files from every later run.
TEST(VirtualFtpSiteFailedUpload, LeavesItsFolderToBeListedWhole) {
    FtpTestServer server(FtpTestServer::Options().Fault("reply:STOR:452*1"));
    ASSERT_TRUE(server.Started()) << server.Error();
    WriteFile(server.Root() + "/sub/old.htm", "old");
    TempDir local;
    WriteFile(local / "a.htm", "a");
    WriteFile(local / "b.htm", "b");
    VirtualFTPSite site;
    server.Configure(site);
    ASSERT_TRUE(site.Logon(local.Path()));
    site.SetKnownTimeDifference(0);
    CFileEntryList list;
    ASSERT_TRUE(site.ChangeDir("sub"));
    ASSERT_TRUE(site.ListDir("", list));
    EXPECT_FALSE(site.CopyToHost("a.htm", local / "a.htm", true));
    ASSERT_TRUE(site.CopyToHost("b.htm", local / "b.htm", true));
    ASSERT_TRUE(site.ListDir("", list));
    EXPECT_EQ(Names(list), (NameList{"b.htm", "old.htm"}));
}

// A folder the host will not remove holds something its cached listing does not show: it stays
// in its parent's listing and is read anew, so the next run sees what kept it.
TEST_F(VirtualFtpSiteTest, AFolderTheHostKeptIsListedAnew) {
    auto site = LoggedOn();
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    ASSERT_TRUE(site->ChangeDir("sub"));
    ASSERT_TRUE(site->ListDir("", list));
    ASSERT_TRUE(site->ChangeDir("deep"));
    ASSERT_TRUE(site->ListDir("", list));
    WriteFile(server.Root() + "/sub/deep/unseen.htm", "behind the cache's back");
    ASSERT_TRUE(site->DeleteFile("c.htm"));
    ASSERT_TRUE(site->ChangeDir(".."));
    EXPECT_FALSE(site->RemoveDir("deep"));
    ASSERT_TRUE(site->ListDir("", list));
    EXPECT_EQ(Names(list), (NameList{"b.htm", "deep"}));
    ASSERT_TRUE(site->ChangeDir("deep"));
    ASSERT_TRUE(site->ListDir("", list));
    EXPECT_EQ(Names(list), NameList{"unseen.htm"});
}

// Compares field by field, so a failure names the field that differs.
void ExpectSameEntry(const CFileEntry& cached, const CFileEntry& listed) {
    EXPECT_EQ(cached.m_strName, listed.m_strName);
    EXPECT_EQ(cached.m_nSize, listed.m_nSize);
    EXPECT_EQ(cached.m_tCreation, listed.m_tCreation);
    EXPECT_EQ(cached.m_tLastAccess, listed.m_tLastAccess);
    EXPECT_EQ(cached.m_tLastWrite, listed.m_tLastWrite);
    EXPECT_EQ(cached.m_dwAttributes, listed.m_dwAttributes);
}

// With a measured time difference every upload updates its own entry from the host (MLST, or a
// LIST of the name) instead of listing the whole folder again; a name a LIST cannot carry still
// lists the folder. Either way the cache ends up as a fresh listing of the folder.
TEST(VirtualFtpSiteRefresh, AnUploadAsksTheHostForItsOwnEntryOnly) {
    // Each row gives the number of folder listings and of single-entry queries one upload may
    // cost. Only a name with a space on a server without MLST needs the whole folder.
    const struct {
        bool mlst;
        const char* name;
        int folderListings, entryQueries;
    } cases[] = {
        {true, "new.htm", 0, 1},  {true, "index.htm", 0, 1},  {true, "a b.htm", 0, 1},
        {false, "new.htm", 0, 1}, {false, "index.htm", 0, 1}, {false, "a b.htm", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mlst ? "MLST " : "LIST ") + c.name);
        // A new server, local folder and site for each row, so no cache or file carries over from
        // the row before.
        FtpTestServer server(c.mlst ? FtpTestServer::Options() : FtpTestServer::Options().NoMlsd());
        ASSERT_TRUE(server.Started()) << server.Error();
        WriteFile(server.Root() + "/index.htm", "<html>");
        TempDir local;
        WriteFile(local / "up.htm", "uploaded");
        VirtualFTPSite site;
        server.Configure(site);
        ASSERT_TRUE(site.Logon(local.Path()));
        CFileEntryList list;
        // The folder must be in the cache before the upload; an upload into a folder not held yet
        // lists it.
        ASSERT_TRUE(site.ListDir("", list));
        // Folder listings (MLSD, LIST -a) and questions for one entry (MLST, LIST of a name).
        const auto sent = [&] {
            // The pair starts at 0 and 0, and each comparison adds 1 when it is true. Both LIST
            // forms are told apart by what follows the word: "-a" for a folder, a path for one
            // entry.
            std::pair<int, int> counts;
            for (const std::string& command : server.Commands()) {
                counts.first += command.rfind("MLSD", 0) == 0 || command.rfind("LIST -a", 0) == 0;
                counts.second += command.rfind("MLST", 0) == 0 || command.rfind("LIST /", 0) == 0;
            }
            return counts;
        };
        server.ClearCommands();
        // For index.htm this replaces an entry that is already cached, for the other names it adds
        // one.
        ASSERT_TRUE(site.CopyToHost(c.name, local / "up.htm", true));
        EXPECT_EQ(sent(), std::make_pair(c.folderListings, c.entryQueries));
        // A new folder is known to be empty: making, entering and listing it asks nothing more.
        server.ClearCommands();
        ASSERT_TRUE(site.MakeDir("made"));
        ASSERT_TRUE(site.ChangeDir("made"));
        CFileEntryList inside;
        ASSERT_TRUE(site.ListDir("", inside));
        EXPECT_EQ(inside.GetCount(), 0);
        ASSERT_TRUE(site.ChangeDir(".."));
        EXPECT_EQ(sent(), std::make_pair(0, 0));
        // Collects every command that mentions the new folder, whatever its kind, so a query the
        // counter above does not know would show too.
        std::vector<std::string> aboutMade;
        for (const std::string& command : server.Commands())
            if (command.find("made") != std::string::npos)
                aboutMade.push_back(command);
        EXPECT_EQ(aboutMade, std::vector<std::string>{"MKD /made"});
        CFileEntryList cached, fresh;
        // The cached list has to be taken first, since the fresh listing replaces what the cache
        // holds.
        ASSERT_TRUE(site.ListDir("", cached, false));
        ASSERT_TRUE(site.ListDir("", fresh, true));
        // Must stop the test on a difference: the lookups below use the found position without
        // checking it.
        ASSERT_EQ(Names(cached), Names(fresh));
        ExpectSameEntry(cached[cached.FindName(c.name)], fresh[fresh.FindName(c.name)]);
        EXPECT_TRUE(cached[cached.FindName("made")].IsDirectory());
    }
}

TEST_F(VirtualFtpSiteTest, ChangesReReadTheirFolderFromTheHost) {
    auto site = LoggedOn();
    WriteFile(local / "up.htm", "up");
    ASSERT_TRUE(site->ChangeDir("sub"));
    server.ClearCommands();
    ASSERT_TRUE(site->CopyToHost("up.htm", local / "up.htm", true));
    ASSERT_TRUE(site->MakeDir("made"));
    ASSERT_TRUE(site->RenameFile("b.htm", "B2.htm"));
    std::istringstream bytes("put");
    ASSERT_TRUE(site->PutFile("put.htm", bytes));
    // The upload lists the folder it does not hold yet and the rename reads it again; the stream
    // upload is asked for alone and the new folder not at all.
    EXPECT_EQ(Listings(), 2);
    EXPECT_EQ(server.CountCommands("MLST"), 1);
    server.ClearCommands();
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    // All four changes are visible, the rename included, although nothing is listed after the
    // record was cleared.
    EXPECT_EQ(Names(list), (NameList{"B2.htm", "deep", "made", "put.htm", "up.htm"}));
    EXPECT_EQ(Listings(), 0);
    // Without the update the folder is not listed again.
    ASSERT_TRUE(site->CopyToHost("quiet.htm", local / "up.htm", false));
    EXPECT_EQ(Listings(), 0);
    EXPECT_TRUE(fs::exists(server.Root() + "/sub/quiet.htm"));
}

TEST_F(VirtualFtpSiteTest, AStaleListingIsServedUntilListedFresh) {
    auto site = LoggedOn();
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    // Written straight to the server's disk, so the cache has no way to learn of it.
    WriteFile(server.Root() + "/by-someone-else.htm", "x");
    ASSERT_TRUE(site->ListDir("", list));
    EXPECT_EQ(Names(list), (NameList{"index.htm", "sub"}));
    ASSERT_TRUE(site->ListDir("", list, true));
    EXPECT_EQ(Names(list), (NameList{"by-someone-else.htm", "index.htm", "sub"}));
    ASSERT_TRUE(site->ListDir("", list));
    // The fresh listing was stored as well, so the plain call now returns three names.
    EXPECT_EQ(Names(list).size(), 3u);
}

TEST_F(VirtualFtpSiteTest, AFolderNamedWithATrailingSlashIsTheSameCachedFolder) {
    auto site = LoggedOn();
    CFileEntryList list;
    // The trailing slash must be dropped before the path becomes a cache key, or one folder would
    // be held twice and an update would reach only one of the two.
    ASSERT_TRUE(site->ChangeDir("sub/"));
    ASSERT_TRUE(site->ListDir("", list));
    ASSERT_TRUE(site->ChangeDir("deep"));
    ASSERT_TRUE(site->ChangeDir(".."));
    std::string dir;
    ASSERT_TRUE(site->GetCurDir(dir));
    EXPECT_EQ(dir, "/sub");
    // An upload here refreshes the listing that the next entry of "sub/" is served from.
    WriteFile(local / "up.htm", "up");
    ASSERT_TRUE(site->CopyToHost("up.htm", local / "up.htm", true));
    ASSERT_TRUE(site->ChangeDir("/sub/"));
    ASSERT_TRUE(site->ListDir("up.htm", list));
    EXPECT_EQ(list.GetCount(), 1);
    // Asked under the slashed form on purpose: the folder is held as "/sub" alone.
    EXPECT_FALSE(site->Cache().Holds("/sub/"));
}

TEST_F(VirtualFtpSiteTest, AFailedFreshListingDropsOnlyTheFolderItNamed) {
    auto site = LoggedOn();
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    // Puts /sub in the cache next to the root, so the failure below has one folder to drop and one
    // to keep.
    ASSERT_TRUE(site->ListDir("sub", list, true));
    ASSERT_TRUE(site->Cache().Holds("/sub"));
    fs::remove_all(server.Root() + "/sub");
    EXPECT_FALSE(site->ListDir("sub", list, true));
    EXPECT_FALSE(site->Cache().Holds("/sub"));
    EXPECT_TRUE(site->Cache().Holds("/"));
}

TEST_F(VirtualFtpSiteTest, ACacheFileThatCannotBeWrittenIsTriedAgainAtTheEnd) {
    const std::string later = local / "later";
    auto site = std::make_unique<VirtualFTPSite>();
    server.Configure(*site);
    ASSERT_TRUE(site->Logon(later));
    CFileEntryList list;
    ASSERT_TRUE(site->ListDir("", list));
    site->Logoff();
    EXPECT_TRUE(site->IsCacheChanged());
    fs::create_directory(later);
    site.reset();
    EXPECT_TRUE(fs::exists(later + "/" + CacheName()));
}

TEST_F(VirtualFtpSiteTest, EnteringAFolderTheHostRefusesDropsItFromTheCache) {
    auto site = LoggedOn();
    CFileEntryList list;
    ASSERT_TRUE(site->ChangeDir("sub"));
    ASSERT_TRUE(site->ListDir("", list));
    ASSERT_TRUE(site->ChangeDir(".."));
    fs::remove_all(server.Root() + "/sub");
    server.ClearCommands();
    // Cached: entered without the host, even though it is gone.
    ASSERT_TRUE(site->ChangeDir("sub"));
    EXPECT_EQ(server.CountCommands("CWD"), 0);
    // The second argument makes the site ask the host even though the folder is cached. The
    // refusal is what removes it from the cache.
    EXPECT_FALSE(site->ChangeDir("/sub", true));
    EXPECT_FALSE(site->Cache().Holds("/sub"));
    // A refused change leaves the current folder as it was, here /sub, entered from the cache
    // before.
    std::string dir;
    ASSERT_TRUE(site->GetCurDir(dir));
    EXPECT_EQ(dir, "/sub");
    // The same call without the argument succeeded earlier; with the folder dropped from the cache
    // it has to ask the host and fails.
    EXPECT_FALSE(site->ChangeDir("/sub"));
}

TEST_F(VirtualFtpSiteTest, ANameInAnUncachedFolderListsThatFolderOnce) {
    auto site = LoggedOn();
    CFileEntryList list;
    // The site lists the folder around the file, not the file alone, and picks the entry from that
    // listing.
    ASSERT_TRUE(site->ListDir("sub/deep/c.htm", list));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].m_nSize, 3u);
    // A name that is not in the folder gives success with an empty list. The listing already held
    // settles it, so the count below stays at 1.
    ASSERT_TRUE(site->ListDir("sub/deep/missing.htm", list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(Listings(), 1);
    EXPECT_TRUE(site->Cache().Holds("/sub/deep"));
}

TEST_F(VirtualFtpSiteTest, WithTheCacheOffEverythingGoesToTheHost) {
    VirtualFTPSite site;
    site.m_bCacheHostListings = 0;
    server.Configure(site);
    ASSERT_TRUE(site.Logon(local.Path()));
    WalkTree(site);
    WalkTree(site);
    EXPECT_EQ(Listings(), 6);
    // Each folder is one CWD in and none back up, the listing by full path; PWD is never needed.
    EXPECT_EQ(server.CountCommands("CWD"), 4);
    EXPECT_EQ(server.CountCommands("PWD"), 1);
    site.Logoff();
    EXPECT_FALSE(fs::exists(CachePath()));
    EXPECT_EQ(site.Cache().FolderCount(), 0u);
}

// Up from a folder that names no plain parent (the root here; a backslash host, a VMS path)
// takes a CWD, and the session logged off fails at once: neither goes round for ever.
TEST_F(VirtualFtpSiteTest, WithTheCacheOffUpWithoutAPlainParentTakesACwd) {
    VirtualFTPSite site;
    site.m_bCacheHostListings = 0;
    EXPECT_EQ(site.ChangeDir("..").cause, FtpCause::NotLoggedOn);
    server.Configure(site);
    ASSERT_TRUE(site.Logon(local.Path()));
    ASSERT_TRUE(site.ChangeDir(".."));
    std::string dir;
    ASSERT_TRUE(site.GetCurDir(dir));
    EXPECT_EQ(dir, "/");
    EXPECT_EQ(server.CountCommands("CWD"), 1);
}

} // namespace
