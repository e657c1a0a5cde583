#include "site/sync_ftp_site.h"

#include "run_to_end.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct EditCase {
    const char* name;
    int referenceSide;
    const char* file;
    bool sent; // the edit crosses over
};

class EditInTheToleranceWindow : public ::testing::TestWithParam<EditCase> {
  protected:
    std::int32_t Run() {
        prompter.answers.assign(4, Prompter::AnswerYes); // the confirmations of a download
        return RunToEnd(site, prompter, output);
    }

    ScopedSettingsFile settings;
    FtpTestServer server;
    TempDir local;
    ScriptedPrompter prompter;
    RecordingOutput output;
    CSyncFtpSite site;
};

// A file edited a few seconds after its transfer compares equal by time; a different size
// still sends it toward the reference side's version. ASCII files are told by time alone.
TEST_P(EditInTheToleranceWindow, IsSentWhenTheSizeDiffers) {
    const EditCase& c = GetParam();
    ASSERT_TRUE(server.Started()) << server.Error();
    server.Configure(site);
    site.Mirror().localFolder = local.Path();
    site.Mirror().hostFolder = "/www";
    site.Mirror().timeDifference = "+0.0";
    site.Mirror().referenceSide = c.referenceSide;
    site.Mirror().asciiTypes = ".txt";
    site.m_bCacheHostListings = 0; // the host is edited behind a cache's back
    const bool upload = c.referenceSide == 0;
    const std::string host = server.Root() + "/www/" + c.file, there = local / c.file;
    fs::create_directory(server.Root() + "/www");
    WriteFile(upload ? there : host, "first version");
    ASSERT_NE(Run(), 0);
    ASSERT_EQ(ReadFile(upload ? host : there), "first version");

    const std::string edited = upload ? there : host;
    const auto written = fs::last_write_time(edited);
    WriteFile(edited, "second, longer version");
    fs::last_write_time(edited, written + std::chrono::seconds(5));
    ASSERT_NE(Run(), 0);
    EXPECT_EQ(ReadFile(upload ? host : there), c.sent ? "second, longer version" : "first version");
}

INSTANTIATE_TEST_SUITE_P(Cases, EditInTheToleranceWindow,
                         ::testing::Values(EditCase{"Upload", 0, "page.bin", true},
                                           EditCase{"Download", 1, "page.bin", true},
                                           EditCase{"AsciiByTimeAlone", 0, "notes.txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
