// veltrane-sync --watch as a child process against a real server: it keeps the host in step,
// rides out a dropped connection and a host that turns logons away, and a SIGTERM in the middle
// of an upload leaves no part of the file on the host.
#include "ftp/transfer_temp_name.h"
#include "platform/settings_store.h"
#include "run_program.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/eventually.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// veltrane-sync --watch in the background.
class WatchChild : public ChildProgram {
  public:
    explicit WatchChild(const std::vector<std::string>& args)
        : ChildProgram("veltrane-sync", args) {}
    // SIGTERM, then the exit status.
    int Terminate() {
        Signal(SIGTERM);
        return Wait(std::chrono::seconds(15));
    }
};

class WatchCommandTest : public ::testing::Test {
  protected:
    explicit WatchCommandTest(const FtpTestServer::Options& options = {}) : m_server(options) {}

    void SetUp() override {
        ASSERT_TRUE(m_server.Started()) << m_server.Error();
        SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
        fs::create_directories(m_server.Root() + "/www");
        fs::create_directories(m_work / "local");
    }

    std::string Document(int referenceSide = 0) {
        CSyncFtpSite site;
        m_server.Configure(site);
        site.Mirror().localFolder = m_work / "local";
        site.Mirror().hostFolder = "/www";
        site.Mirror().referenceSide = referenceSide;
        site.Mirror().timeDifference = "+0.0"; // no probe upload: the first STOR is the site's
        SiteDocumentFields fields;
        std::vector<std::string> messages;
        const std::string path = m_work / "site.vlt";
        EXPECT_TRUE(SaveSiteDocument(path, site.Record(), fields, messages));
        return path;
    }

    std::string Host(const std::string& name) const { return m_server.Root() + "/www/" + name; }
    std::string Local(const std::string& name) const { return m_work / ("local/" + name); }

    bool HostHolds(const std::string& name, const std::string& bytes) const {
        return Eventually([&] { return fs::exists(Host(name)) && ReadFile(Host(name)) == bytes; },
                          std::chrono::seconds(20));
    }

    std::vector<std::string> HostNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_server.Root() + "/www"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    ScopedSettingsFile m_settings;
    FtpTestServer m_server;
    TempDir m_work;
};

TEST_F(WatchCommandTest, RefusesWhatCannotBeWatched) {
    const ProgramResult hostReference = RunProgram("veltrane-sync", {"--watch", Document(1)});
    EXPECT_EQ(hostReference.exitCode, 2);
    EXPECT_NE(hostReference.err.find("reference"), std::string::npos) << hostReference.err;
    for (const char* settle : {"soon", "-1", "1e9", ""}) {
        const ProgramResult bad =
            RunProgram("veltrane-sync", {"--watch", Document(), "--settle", settle});
        EXPECT_EQ(bad.exitCode, 2) << settle;
    }
    EXPECT_EQ(m_server.CountCommands("USER"), 0);
}

// Saved, saved again, removed: each reaches the host; a stop with nothing pending is 0.
TEST_F(WatchCommandTest, FollowsEditsUntilTerminated) {
    WriteFile(Local("index.htm"), "home");
    WatchChild child({"--watch", Document(), "--settle", "0.2"});
    ASSERT_TRUE(HostHolds("index.htm", "home")) << child.Output();
    WriteFile(Local("news.htm"), "news");
    ASSERT_TRUE(HostHolds("news.htm", "news")) << child.Output();
    WriteFile(Local("news.htm"), "NEWS");
    ASSERT_TRUE(HostHolds("news.htm", "NEWS")) << child.Output();
    fs::remove(Local("index.htm"));
    ASSERT_TRUE(
        Eventually([&] { return !fs::exists(Host("index.htm")); }, std::chrono::seconds(20)))
        << child.Output();
    // A second run of the site is kept out while the watch holds it.
    const ProgramResult second = RunProgram("veltrane-sync", {Document()});
    EXPECT_EQ(second.exitCode, 6) << second.err;
    EXPECT_EQ(child.Terminate(), 0) << child.Output();
}

// Without a person and without --yes, a deletion that asks ends that pass only: the host file
// stays, later edits are still sent, and the status says changes were left.
TEST_F(WatchCommandTest, AnUnansweredQuestionEndsOnlyThatPass) {
    SettingsStore().WriteInt("SyncProp/Confirm", "DeleteHostFile", 1);
    WriteFile(Local("old.htm"), "old");
    WatchChild child({"--watch", Document(), "--settle", "0.1"});
    ASSERT_TRUE(HostHolds("old.htm", "old")) << child.Output();
    fs::remove(Local("old.htm"));
    ASSERT_TRUE(
        Eventually([&] { return child.Output().find("答える人のいない") != std::string::npos; },
                   std::chrono::seconds(20)))
        << child.Output();
    WriteFile(Local("new.htm"), "new");
    ASSERT_TRUE(HostHolds("new.htm", "new")) << child.Output();
    EXPECT_TRUE(fs::exists(Host("old.htm")));
    EXPECT_EQ(child.Terminate(), 4);
}

// --no-delete and --exclude hold for every pass, not only the first.
TEST_F(WatchCommandTest, OneRunRulesHoldInEveryPass) {
    WriteFile(Host("kept.htm"), "kept");
    WriteFile(Local("index.htm"), "home");
    WriteFile(Local("draft.bak"), "draft");
    WatchChild child(
        {"--watch", Document(), "--settle", "0.1", "--no-delete", "--exclude", "*.BAK"});
    ASSERT_TRUE(HostHolds("index.htm", "home")) << child.Output();
    fs::remove(Local("index.htm"));
    WriteFile(Local("news.htm"), "news");
    WriteFile(Local("notes.bak"), "notes");
    ASSERT_TRUE(HostHolds("news.htm", "news")) << child.Output();
    EXPECT_EQ(child.Terminate(), 0) << child.Output();
    std::vector<std::string> names = HostNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"index.htm", "kept.htm", "news.htm"}));
}

class WatchDroppedUpload : public WatchCommandTest {
  protected:
    WatchDroppedUpload() : WatchCommandTest(FtpTestServer::Options().Fault("cut:STOR:1000:0*1")) {}
};

// The first upload loses its connection half way: the pass is tried again and succeeds.
TEST_F(WatchDroppedUpload, TriesThePassAgain) {
    WatchChild child({"--watch", Document(), "--settle", "0.2"});
    ASSERT_TRUE(Eventually([&] { return child.Output().find("ﾛｸﾞｵﾌ") != std::string::npos; },
                           std::chrono::seconds(20)))
        << child.Output();
    const std::string page(5000, 'p');
    WriteFile(Local("page.htm"), page);
    ASSERT_TRUE(HostHolds("page.htm", page)) << child.Output();
    EXPECT_EQ(HostNames(), std::vector<std::string>{"page.htm"});
    EXPECT_EQ(child.Terminate(), 0) << child.Output();
}

class WatchHostAway : public WatchCommandTest {
  protected:
    WatchHostAway() : WatchCommandTest(FtpTestServer::Options().Fault("reply:USER:421*2")) {}
};

// Two logons turned away: one message, a try after a pause, then the transfer.
TEST_F(WatchHostAway, WaitsWithOneMessage) {
    WriteFile(Local("index.htm"), "home");
    WatchChild child({"--watch", Document(), "--settle", "0.1"});
    ASSERT_TRUE(HostHolds("index.htm", "home")) << child.Output();
    EXPECT_EQ(child.Terminate(), 0);
    const std::string output = child.Output();
    EXPECT_EQ(Count(output, "ﾎｽﾄに接続できません"), 1) << output;
    EXPECT_EQ(Count(output, "ﾎｽﾄに再びつながりました"), 1) << output;
    // No busy loop: the first pass, a probe after 1 s, one after 2 more that answers, the pass.
    EXPECT_LE(m_server.CountCommands("USER"), 5);
}

class WatchSlowUpload : public WatchCommandTest {
  protected:
    WatchSlowUpload() : WatchCommandTest(FtpTestServer::Options().Fault("throttle:STOR:4000000")) {}
};

// SIGTERM while a pass uploads: the part goes, the old host copy stays, the status says stopped.
TEST_F(WatchSlowUpload, SigtermInsideAnUploadLeavesNoPart) {
    WriteFile(Local("big.bin"), "old");
    WatchChild child({"--watch", Document(), "--settle", "0.1"});
    ASSERT_TRUE(HostHolds("big.bin", "old")) << child.Output();
    WriteFile(Local("big.bin"), std::string(16000000, 'n'));
    ASSERT_TRUE(Eventually(
        [&] {
            for (const std::string& name : HostNames())
                if (std::error_code gone; IsTransferTempName(name)) {
                    const auto size = fs::file_size(Host(name), gone);
                    if (!gone && size > 100000)
                        return true;
                }
            return false;
        },
        std::chrono::seconds(20)))
        << child.Output();
    EXPECT_EQ(child.Terminate(), 4) << child.Output();
    EXPECT_EQ(HostNames(), std::vector<std::string>{"big.bin"});
    EXPECT_EQ(ReadFile(Host("big.bin")), "old");
}

} // namespace
