#include "site/sync_ftp_site.h"

#include "run_to_end.h"
#include "support/ftp_server.h"
#include "support/ssh_server.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

class SftpSync : public ::testing::Test {
  protected:
    // Accepts the server's identity whatever it is, since no one is there to confirm it and the
    // server is the test's own.
    struct Trusting : ScriptedPrompter {
        bool TrustPeer(const PeerIdentity&) override { return true; }
    };
    struct ProgressOutput : RecordingOutput {
        void SetProgress(int percent) override {
            // Calling an empty std::function throws, so tests that set no callback are passed over
            // here.
            if (onProgress)
                onProgress(percent);
        }
        std::function<void(int)> onProgress;
    };

    void SetUp() override {
        if (!server.Started())
            GTEST_SKIP() << server.Error();
        server.Configure(site);
        site.Mirror().localFolder = local.Path();
        site.Mirror().hostFolder = server.Root() + "/www";
    }

    // The connections die once the transfer is a tenth done.
    void KillSessionsPastTenPercent(bool& killed) {
        output.onProgress = [&](int percent) {
            if (percent > 10 && !killed) {
                killed = true;
                server.KillSessions();
            }
        };
    }

    void ExpectNoPartOnTheHost() const {
        for (const auto& entry : fs::directory_iterator(server.Root() + "/www"))
            EXPECT_EQ(entry.path().filename().string().find(".veltrane"), std::string::npos)
                << entry.path();
    }

    std::int32_t RunOnce() {
        output.lines.clear();
        return RunToEnd(site, prompter, output);
    }

    ScopedSettingsFile settings;
    SshTestServer server;
    TempDir local;
    Trusting prompter;
    ProgressOutput output;
    // Declared last and so destroyed first, while the prompter and output handed to its runs still
    // exist.
    CSyncFtpSite site;
};

// The whole run over SFTP: the probe measures the time difference, the second run comes from
// the cache and sends nothing, a changed file goes up alone.
TEST_F(SftpSync, MirrorsThenReRunsFromTheCacheThenSendsOneChange) {
    fs::create_directory(server.Root() + "/www");
    WriteFile(local / "index.htm", "home");
    WriteFile(local / "img/logo.png", std::string(100000, 'p'));
    WriteFile(local / "img/deep/x.htm", "x");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(output.lines);
    EXPECT_EQ(ReadFile(server.Root() + "/www/index.htm"), "home");
    EXPECT_EQ(ReadFile(server.Root() + "/www/img/logo.png"), std::string(100000, 'p'));
    EXPECT_EQ(ReadFile(server.Root() + "/www/img/deep/x.htm"), "x");
    EXPECT_EQ(site.Counters().filesToHost, 3);
    // The host keeps the local times, so no probe is needed.
    EXPECT_TRUE(output.HasLine("SFTP ではﾎｽﾄのﾌｧｲﾙがﾛｰｶﾙの更新時刻を保つので、時間差は測らずに 0 "
                               "とします。"))
        << ::testing::PrintToString(output.lines);
    EXPECT_FALSE(fs::exists(server.Root() + "/www/veltrtdf.htm"));
    // Fractions of a second are dropped before comparing, as the two sides need not keep them
    // alike.
    const auto seconds = [](const std::string& path) {
        return std::chrono::floor<std::chrono::seconds>(fs::last_write_time(path));
    };
    EXPECT_EQ(seconds(server.Root() + "/www/img/logo.png"), seconds(local / "img/logo.png"));

    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(output.lines);
    EXPECT_EQ(site.Counters().filesToHost, 0);

    WriteFile(local / "index.htm", "new home");
    // Five minutes ahead puts the change clearly later than the copy already sent.
    fs::last_write_time(local / "index.htm",
                        fs::file_time_type::clock::now() + std::chrono::minutes(5));
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(output.lines);
    EXPECT_EQ(site.Counters().filesToHost, 1);
    EXPECT_EQ(ReadFile(server.Root() + "/www/index.htm"), "new home");
    for (const auto& entry : fs::recursive_directory_iterator(server.Root() + "/www"))
        EXPECT_EQ(entry.path().filename().string().find(".veltrane"), std::string::npos)
            << entry.path();
}

// A connection that dies in the middle of an upload leaves the host's old copy whole; the next
// run replaces it and leaves no part behind.
TEST_F(SftpSync, KilledUploadLeavesTheOldFileAndTheNextRunConverges) {
    fs::create_directory(server.Root() + "/www");
    WriteFile(server.Root() + "/www/big.bin", "old");
    WriteFile(local / "big.bin", std::string(30 * 1024 * 1024, 'b'));
    fs::last_write_time(local / "big.bin",
                        fs::file_time_type::clock::now() + std::chrono::minutes(5));
    bool killed = false;
    KillSessionsPastTenPercent(killed);
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_TRUE(killed);
    EXPECT_EQ(ReadFile(server.Root() + "/www/big.bin"), "old");

    output.onProgress = nullptr;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(output.lines);
    EXPECT_EQ(fs::file_size(server.Root() + "/www/big.bin"), 30u * 1024 * 1024);
    ExpectNoPartOnTheHost();
}

// A black hole never lists the host. A connection that dies mid-upload leaves the part where
// the run can no longer delete it; its note in the run lock has the next run delete it.
TEST_F(SftpSync, ABlackHolePartLeftByADeadConnectionGoesNextRun) {
    fs::create_directory(server.Root() + "/www");
    site.Mirror().referenceSide = 2;
    site.Mirror().changeDetection = 1;
    WriteFile(local / "big.bin", std::string(30 * 1024 * 1024, 'b'));
    bool killed = false;
    KillSessionsPastTenPercent(killed);
    EXPECT_EQ(RunOnce(), 0);
    ASSERT_TRUE(killed);
    ASSERT_EQ(std::distance(fs::directory_iterator(server.Root() + "/www"), {}), 1);

    output.onProgress = nullptr;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(output.lines);
    EXPECT_EQ(fs::file_size(server.Root() + "/www/big.bin"), 30u * 1024 * 1024);
    ExpectNoPartOnTheHost();
}

} // namespace
