/*
 * Runs complete uploads against a TLS test server, once with explicit and once with implicit TLS.
 * SetUp points the TLS library at the server's CA file and sets the local and host folders; each
 * test then writes local files, runs the site and looks at the server's files and command log. A
 * nonzero result of a run means success.
 */
#include "site/sync_ftp_site.h"

#include "run_to_end.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"
#include "support/tls_ftp_server.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A whole mirror over explicit and implicit TLS, with the probe measuring the time difference
// and the cache serving the second run.
class FtpsSync : public ::testing::TestWithParam<bool> {
  protected:
    // The parameter is already set when the fixture is constructed, so it can choose the server's
    // mode here.
    FtpsSync() : server({.implicit = GetParam()}) {}

    void SetUp() override {
        if (!server.Started())
            GTEST_SKIP() << server.Error();
        setenv("SSL_CERT_FILE", server.CaFile().c_str(), 1);
        server.Configure(site);
        site.Mirror().localFolder = local.Path();
        site.Mirror().hostFolder = "/site";
    }
    void TearDown() override { unsetenv("SSL_CERT_FILE"); }

    std::int32_t RunOnce() { return RunToEnd(site, prompter, output); }

    ScopedSettingsFile settings;
    TlsFtpTestServer server;
    TempDir local;
    ScriptedPrompter prompter;
    RecordingOutput output;
    CSyncFtpSite site;
};

TEST_P(FtpsSync, MirrorsAndThenServesTheReRunFromTheCache) {
    WriteFile(local / "index.htm", "home");
    // A TLS record carries at most 16384 bytes, so this file needs at least five of them.
    WriteFile(local / "img/logo.png", std::string(70000, 'p'));
    WriteFile(local / "img/deep/x.htm", "x");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(output.lines);
    EXPECT_EQ(ReadFile(server.Root() + "/index.htm"), "home");
    EXPECT_EQ(ReadFile(server.Root() + "/img/logo.png"), std::string(70000, 'p'));
    EXPECT_EQ(ReadFile(server.Root() + "/img/deep/x.htm"), "x");
    EXPECT_EQ(site.Counters().filesToHost, 3);

    // The server's log grows across both runs; this count marks where the second run's commands
    // begin.
    const std::size_t before = server.Commands().size();
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(output.lines);
    // Only the probe goes up again, and only its own entry is listed: no folder is read.
    std::vector<std::string> rerun = server.Commands();
    rerun.erase(rerun.begin(), rerun.begin() + static_cast<long>(before));
    for (const std::string& command : rerun) {
        if (command.rfind("LIST", 0) == 0 || command.rfind("STOR", 0) == 0) {
            EXPECT_NE(command.find("veltrtdf.htm"), std::string::npos) << command;
        }
    }
    // The counters start afresh with each run, and the probe's upload is not counted as a file.
    EXPECT_EQ(site.Counters().filesToHost, 0);
    // Counted over the whole log: one login for each of the two runs.
    EXPECT_EQ(server.CountCommands("USER"), 2);
}

// The run's questions pass through to the person, the certificate question too.
TEST_P(FtpsSync, RunAsksWhetherToTrustAnUnverifiedCertificate) {
    struct Trusting : ScriptedPrompter {
        // Counts the question, then accepts the certificate.
        bool TrustPeer(const PeerIdentity&) override { return ++asked, true; }
        int asked = 0;
    } trusting;
    // Undoes what SetUp did, so the server's certificate has no known CA behind it and the
    // question must come up. It has to happen before the run connects.
    unsetenv("SSL_CERT_FILE");
    site.Mirror().timeDifference = "+0.0";
    WriteFile(local / "index.htm", "home");
    EXPECT_NE(RunToEnd(site, trusting, output), 0) << ::testing::PrintToString(output.lines);
    // One answer serves the whole run; the file's transfer does not ask again.
    EXPECT_EQ(trusting.asked, 1);
    EXPECT_EQ(ReadFile(server.Root() + "/index.htm"), "home");
}

INSTANTIATE_TEST_SUITE_P(ExplicitAndImplicit, FtpsSync, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Implicit" : "Explicit"; });

} // namespace
