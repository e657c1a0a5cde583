#include "site/sync_ftp_site.h"

#include "run_to_end.h"
#include "site/host_cache_file.h"
#include "site/run_lock.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RunLockTest : public ::testing::Test {
  protected:
    RunLockTest() = default;
    explicit RunLockTest(const FtpTestServer::Options& options) : server(options) {}

    void SetUp() override {
        ASSERT_TRUE(server.Started()) << server.Error();
        server.Configure(site);
        site.Mirror().localFolder = local.Path();
        site.Mirror().hostFolder = "/www";
        site.Mirror().timeDifference = "+0.0";
        fs::create_directory(server.Root() + "/www");
        WriteFile(local / "index.htm", "home page");
    }

    std::string LockPath() const { return CachePath() + ".lock"; }
    std::string CachePath() const { return site.CacheFilePath(local.Path()); }
    std::string HostFile() const { return server.Root() + "/www/index.htm"; }

    std::int32_t Run() {
        output.lines.clear();
        return RunToEnd(site, prompter, output);
    }

    bool Logged(const std::string& part) const {
        return std::any_of(output.lines.begin(), output.lines.end(),
                           [&](const std::string& line) { return line.find(part) != line.npos; });
    }

    ScopedSettingsFile settings;
    FtpTestServer server;
    TempDir local;
    ScriptedPrompter prompter;
    RecordingOutput output;
    CSyncFtpSite site;
};

// A second run on the site ends before it logs on and changes nothing, cache on or off.
TEST_F(RunLockTest, ASecondRunOnTheSiteTouchesNothing) {
    for (const int cache : {1, 0}) {
        site.m_bCacheHostListings = cache;
        const int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        server.ClearCommands();
        EXPECT_EQ(Run(), 0) << cache;
        EXPECT_TRUE(site.SiteWasBusy());
        EXPECT_TRUE(server.Commands().empty()) << cache;
        EXPECT_FALSE(fs::exists(HostFile()));
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_NE(prompter.asked.back().find("別の転送が実行中"), std::string::npos);
        ::close(fd);

        EXPECT_NE(Run(), 0) << cache;
        EXPECT_FALSE(site.SiteWasBusy());
        EXPECT_EQ(ReadFile(HostFile()), "home page");
        fs::remove(HostFile());
    }
    // The lock file is the program's own: never sent.
    EXPECT_FALSE(fs::exists(server.Root() + "/www/" + fs::path(LockPath()).filename().string()));
}

// The cache file is trusted after a run that saved it, and not after one that was killed
// (its mark stays in the lock file): a file taken off the host behind the cache's back is then
// seen and sent again.
TEST_F(RunLockTest, AMarkLeftByAKilledRunMakesTheNextRunListAgain) {
    struct Case {
        const char* what;
        const char* lockContents; // nullptr: no lock file at all, as before this program kept one
        bool listsAgain;
    };
    const Case cases[] = {
        {"ended cleanly", "", false},
        {"old site without a lock file", nullptr, false},
        {"a part left, deleted by its name", "part /www/.veltrane-1-0.part\n", false},
        {"killed", "running 12345\n", true}};
    for (const Case& c : cases) {
        ASSERT_NE(Run(), 0) << c.what;
        EXPECT_FALSE(fs::exists(LockPath())) << c.what;
        fs::remove(HostFile());
        if (c.lockContents)
            WriteFile(LockPath(), c.lockContents);
        else
            fs::remove(LockPath());
        EXPECT_NE(Run(), 0) << c.what;
        EXPECT_EQ(fs::exists(HostFile()), c.listsAgain) << c.what;
        EXPECT_EQ(Logged("ｷｬｯｼｭを使わずに"), c.listsAgain) << c.what;
        fs::remove(CachePath());
    }
}

// A cache that cannot be saved fails the run with an "ERR>" line and leaves the mark, so the
// next run does not trust the old file.
TEST_F(RunLockTest, AFailedCacheSaveFailsTheRunAndLeavesTheMark) {
    fs::create_directory(CachePath());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadFile(HostFile()), "home page");
    EXPECT_TRUE(Logged("ERR>" + CachePath() + " にｷｬｯｼｭを保存できません。"));
    EXPECT_NE(ReadFile(LockPath()), "");

    fs::remove(CachePath());
    EXPECT_NE(Run(), 0);
    EXPECT_FALSE(fs::exists(LockPath()));
}

class RefusedUpload : public RunLockTest {
  protected:
    RefusedUpload() : RunLockTest(FtpTestServer::Options().Fault("reply:STOR:452*1")) {}
};

// A host that refused the upload holds no part of it; the note of the part that was never made
// leaves the cache trusted, and the next run asks once and lets it go.
TEST_F(RefusedUpload, LeavesANoteThatCostsTheNextRunOneDele) {
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(fs::exists(HostFile()));
    server.ClearCommands();
    EXPECT_NE(Run(), 0);
    EXPECT_FALSE(Logged("ｷｬｯｼｭを使わずに"));
    EXPECT_EQ(server.CountCommands("DELE"), 1);
    EXPECT_EQ(ReadFile(HostFile()), "home page");
    EXPECT_FALSE(fs::exists(LockPath()));
}

// A run's lock file, held and marked as a run marks it once logged on.
class RunLockNotes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(lock.Acquire(path, true), RunLock::Result::Held);
        lock.MarkRunning();
    }

    TempDir folder;
    const std::string path = folder / "site.lock";
    RunLock lock;
};

// A part this run began and never saw go (its connection dropped before it could delete it)
// stays noted past a clean end, for the next run to delete; once that is done the file goes.
TEST_F(RunLockNotes, APartNeverSeenGoneOutlivesACleanEnd) {
    lock.NotePart("/www/.veltrane-1-0.part", true);
    lock.NotePart("/www/.veltrane-1-1.part", true);
    lock.NotePart("/www/.veltrane-1-1.part", false);
    lock.CacheSaved();
    lock.Release();
    ASSERT_EQ(lock.Acquire(path, false), RunLock::Result::Held);
    EXPECT_FALSE(lock.CacheUntrusted()); // deleted by name, whatever the cache says
    EXPECT_EQ(lock.LeftParts(), std::set<std::string>{"/www/.veltrane-1-0.part"});
    lock.PartRemoved("/www/.veltrane-1-0.part");
    lock.CacheSaved();
    lock.Release();
    EXPECT_FALSE(fs::exists(path));
}

// Killed (the file left as the run last wrote it), a run leaves each part it began and had not
// seen renamed by the time it began the next: a part's end waits for the next note, so the
// last one renamed is left to a DELE the host answers as not there.
TEST_F(RunLockNotes, AKilledRunLeavesThePartsItMayHaveLeft) {
    for (const char* part : {"/a.part", "/b.part", "/c.part"}) {
        lock.NotePart(part, true);
        lock.NotePart(part, false);
    }
    lock.Release(); // no CacheSaved: as a kill -9 leaves it
    ASSERT_EQ(lock.Acquire(path, false), RunLock::Result::Held);
    EXPECT_TRUE(lock.CacheUntrusted());
    EXPECT_EQ(lock.LeftParts(), std::set<std::string>{"/c.part"});

    lock.MarkRunning(); // the notes the file keeps, and one begun now
    lock.NotePart("/d.part", true);
    lock.Release();
    ASSERT_EQ(lock.Acquire(path, false), RunLock::Result::Held);
    EXPECT_EQ(lock.LeftParts(), (std::set<std::string>{"/c.part", "/d.part"}));
}

} // namespace
