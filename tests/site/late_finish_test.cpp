// Files that landed on an extra connection are finished when the walk next hears of them,
// perhaps seconds later: the finish must not take a later edit for the file it sent, nor its own
// time for the time the file landed.
#include "site/sync_run_fixture.h"

#include "support/random_bytes.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Uploads arrive at about 1 MB/s, so that a big file keeps the main connection busy for
// seconds while a small one lands on the extra connection; its finish waits for the big one.
class DelayedFinishTest : public SyncRunTest {
  public:
    DelayedFinishTest() : SyncRunTest(FtpTestServer::Options().Fault("throttle:STOR:1000000")) {}

  protected:
    void SetUp() override {
        SyncRunTest::SetUp();
        m_connections = 2;
        // In name order: the first moves on the extra connection and the second waits for it;
        // the third, with no connection free, keeps the main one (and the walk) busy.
        Files({{"a.txt", 200000}, {"b.bin", 5000000}, {"c.bin", 5000000}});
    }

    void Files(const std::vector<std::pair<std::string, std::size_t>>& files) {
        for (const auto& [name, size] : files) {
            WriteFile(Local(name), RandomBytes(size, static_cast<unsigned>(size % 97)));
            Age(Local(name), 3600);
        }
    }

    // Waits until the host holds `bytes` at `path` (the upload has been renamed into place).
    bool WaitForHostFile(const std::string& path, const std::string& bytes) {
        for (int i = 0; i < 2000 && !m_site.WorkerDone(); ++i) {
            if (fs::exists(path) && ReadFile(path) == bytes)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// An edit saved after the file landed on an extra connection, but before the walk got round
// to its finish, must not be hidden by the finish setting the old upload's time on it.
TEST_F(DelayedFinishTest, AnEditMadeBeforeTheFinishRunsIsUploadedByTheNextRun) {
    const std::string v1 = ReadFile(Local("a.txt"));
    const std::string v2 = "the edited page";
    bool edited = false;
    std::thread editor([&] {
        if (!WaitForHostFile(Host("a.txt"), v1))
            return;
        // A later second than the upload's, as an editor's save would be.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        WriteFile(Local("a.txt"), v2);
        edited = true;
    });
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    editor.join();
    ASSERT_TRUE(edited) << "a.txt never landed while b.bin was moving";
    ASSERT_TRUE(ReadFile(Local("a.txt")) == v2);

    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_TRUE(ReadFile(Host("a.txt")) == v2) << "the edit was never uploaded";
}

// After an upload the local file takes the host's time of it (AdjustLocalFile); with a known
// time difference and the cache that time is taken when the finish runs, not when it landed.
TEST_F(DelayedFinishTest, TheLocalTimeOfAFileFinishedLateIsTheHostsTime) {
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    const auto local = fs::last_write_time(Local("a.txt"));
    const auto host = fs::last_write_time(Host("a.txt"));
    const auto apart = std::chrono::duration_cast<std::chrono::seconds>(
        local > host ? local - host : host - local);
    EXPECT_LE(apart.count(), 1) << "local and host times of a.txt differ by " << apart.count()
                                << " s";
}

} // namespace
