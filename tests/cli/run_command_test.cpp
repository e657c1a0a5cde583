#include "cli/sync_command.h"

#include "platform/settings_store.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/ftp_server.h"
#include "support/ssh_server.h"
#include "support/temp_dir.h"
#include "support/tls_ftp_server.h"

#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RunCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Started()) << m_server.Error();
        SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
    }

    // A site document mirroring `localName` under the work folder to the host folder `hostDir`.
    std::string Document(const std::string& name, const std::string& hostDir,
                         const std::string& next = "", const std::string& password = "") {
        CSyncFtpSite site;
        m_server.Configure(site);
        if (!password.empty())
            site.m_strPassword = password == "-" ? std::string() : password;
        site.m_strLocalFolder = m_work / name;
        site.m_strHostFolder = hostDir;
        site.m_strTimeDifference = m_timeDifference;
        fs::create_directories(site.m_strLocalFolder);
        SiteDocumentFields fields;
        fields.nextSitePath = next;
        std::vector<std::string> messages;
        const std::string path = m_work / (name + ".vlt");
        EXPECT_TRUE(SaveSiteDocument(path, site, fields, messages));
        return path;
    }

    int Run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        m_server.ClearCommands();
        TerminalStreams streams{m_in, m_out, m_err, false, false};
        return RunSyncProgram(args, streams);
    }

    std::string HostFile(const std::string& path) const { return ReadFile(m_server.Root() + path); }

    std::string m_timeDifference = "+0.0";
    ScopedSettingsFile m_settings;
    FtpTestServer m_server;
    TempDir m_work;
    std::istringstream m_in;
    std::ostringstream m_out, m_err;
};

TEST_F(RunCommandTest, MirrorsAChainThenRerunsWithoutTransfers) {
    fs::create_directories(m_server.Root() + "/a");
    fs::create_directories(m_server.Root() + "/b");
    const std::string second = Document("two", "/b");
    const std::string first = Document("one", "/a", "two.vlt");
    WriteFile(m_work / "one/index.htm", "one");
    WriteFile(m_work / "two/sub/page.htm", "two");

    ASSERT_EQ(Run({first}), 0) << m_err.str() << m_out.str();
    EXPECT_EQ(HostFile("/a/index.htm"), "one");
    EXPECT_EQ(HostFile("/b/sub/page.htm"), "two");
    EXPECT_NE(m_out.str().find("ﾛｸﾞｵﾝ成功"), std::string::npos); // the FTP command log

    ASSERT_EQ(Run({"-q", first}), 0) << m_err.str();
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
    EXPECT_EQ(m_out.str(), ""); // -q: errors only
}

TEST_F(RunCommandTest, ChainThatComesRoundRunsEachSiteOnce) {
    fs::create_directories(m_server.Root() + "/a");
    fs::create_directories(m_server.Root() + "/b");
    Document("two", "/b", "one.vlt");
    const std::string first = Document("one", "/a", "two.vlt");
    ASSERT_EQ(Run({first}), 0) << m_err.str();
    EXPECT_EQ(m_server.CountCommands("USER"), 2);
    EXPECT_NE(m_err.str().find("one.vlt was already run in this chain"), std::string::npos)
        << m_err.str();
}

TEST_F(RunCommandTest, NoPasswordEndsTheRunWithoutContactingTheServer) {
    unsetenv("VELTRANE_PASSWORD");
    const std::string document = Document("site", "", "", "-");
    EXPECT_EQ(Run({document}), 1);
    EXPECT_EQ(m_server.CountCommands("USER") + m_server.CountCommands("PASS"), 0);
}

TEST_F(RunCommandTest, FailuresExitNonZero) {
    const std::string refused = Document("refused", "", "", m_server.WrongPassword());
    EXPECT_EQ(Run({refused}), 1);
    EXPECT_EQ(Run({(m_work / "missing.vlt")}), 1);
    EXPECT_EQ(Run({"--frobnicate", refused}), 2);
    EXPECT_EQ(Run({}), 2);
    // A failing site does not keep the next named one from running.
    const std::string good = Document("good", "");
    WriteFile(m_work / "good/a.htm", "a");
    EXPECT_EQ(Run({refused, good}), 1);
    EXPECT_EQ(HostFile("/a.htm"), "a");
}

TEST_F(RunCommandTest, QuestionWithoutATerminalEndsTheRunUnlessYes) {
    const std::string document = Document("site", "/new");
    WriteFile(m_work / "site/a.htm", "a");
    EXPECT_EQ(Run({document}), 1);
    EXPECT_NE(m_err.str().find("--yes"), std::string::npos) << m_err.str();
    EXPECT_FALSE(fs::exists(m_server.Root() + "/new"));
    EXPECT_EQ(Run({"--yes", document}), 0) << m_err.str();
    EXPECT_EQ(HostFile("/new/a.htm"), "a");
}

// A loopback UDP port that takes time requests and never answers them.
class SilentTimeServer {
  public:
    SilentTimeServer() : m_fd(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), size);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~SilentTimeServer() { close(m_fd); }
    std::string Name() const { return "127.0.0.1:" + std::to_string(m_port); }

  private:
    int m_fd;
    std::uint16_t m_port = 0;
};

TEST_F(RunCommandTest, AFailedClockAdjustmentAsksWhetherToGoOn) {
    SilentTimeServer time;
    SettingsStore store;
    store.WriteInt("NTPAdjust", "Enable", 1);
    store.WriteInt("NTPAdjust", "Span", 0);
    store.WriteString("NTPAdjust", "ServerName", time.Name());
    store.Flush();
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/a.htm", "a");

    EXPECT_EQ(Run({document}), 1);
    EXPECT_NE(m_err.str().find("NTPｻｰﾊﾞに接続できませんでした。"), std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("--yes"), std::string::npos) << m_err.str();
    EXPECT_EQ(m_server.CountCommands("USER"), 0) << "no logon without an answer";

    EXPECT_EQ(Run({"--yes", document}), 0) << m_err.str();
    EXPECT_EQ(HostFile("/a.htm"), "a");
}

TEST_F(RunCommandTest, EmptyStoredPasswordComesFromTheEnvironment) {
    const std::string document = Document("site", "", "", "-");
    EXPECT_EQ(Run({document}), 1);
    setenv("VELTRANE_PASSWORD", m_server.Password().c_str(), 1);
    EXPECT_EQ(Run({document}), 0) << m_err.str();
    unsetenv("VELTRANE_PASSWORD");
}

TEST_F(RunCommandTest, DryRunPrintsThePlanAndChangesNothing) {
    m_timeDifference = "veltrtdf.htm"; // measuring would write the probe
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/a.htm", "a");
    WriteFile(m_server.Root() + "/old.htm", "old");
    ASSERT_EQ(Run({"--dry-run", document}), 0) << m_err.str();
    EXPECT_NE(m_out.str().find("plan: upload " + (m_work / "site/a.htm") + " -> /a.htm\n"),
              std::string::npos)
        << m_out.str();
    EXPECT_NE(m_out.str().find("plan: delete /old.htm\n"), std::string::npos);
    EXPECT_NE(m_out.str().find("plan: assume time difference 0 "), std::string::npos);
    EXPECT_EQ(m_server.CountCommands("STOR") + m_server.CountCommands("DELE"), 0);
    EXPECT_FALSE(fs::exists(m_server.Root() + "/a.htm"));
    EXPECT_TRUE(fs::exists(m_server.Root() + "/old.htm"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_work / "site"), fs::directory_iterator()), 1);
}

} // namespace

namespace {

// A site on a TLS server whose certificate no CA signed: refused with exit status 3 and the
// fingerprint printed, run with that fingerprint, and trusted from then on.
TEST(RunCommandTls, UntrustedCertificateEndsWithStatusThreeUntilItsFingerprintIsGiven) {
    ScopedSettingsFile settings;
    SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
    TlsFtpTestServer server({.selfSigned = true});
    if (!server.Started())
        GTEST_SKIP() << server.Error();
    TempDir work;
    CSyncFtpSite site;
    server.Configure(site);
    site.m_strLocalFolder = work / "local";
    site.m_strHostFolder = "/site";
    site.m_strTimeDifference = "+0.0";
    WriteFile(work / "local/index.htm", "home");
    SiteDocumentFields fields;
    std::vector<std::string> messages;
    const std::string document = work / "tls.vlt";
    ASSERT_TRUE(SaveSiteDocument(document, site, fields, messages));
    const std::string fingerprint = TestCertificates::Fingerprint(server.CertificateFile());

    std::istringstream in;
    std::ostringstream out, err;
    const auto run = [&](std::vector<std::string> args) {
        out.str("");
        err.str("");
        TerminalStreams streams{in, out, err, false, false};
        return RunSyncProgram(args, streams);
    };
    EXPECT_EQ(run({"--yes", document}), 3) << err.str();
    EXPECT_NE(err.str().find("--trust-fingerprint " + fingerprint), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("self-signed certificate"), std::string::npos);
    EXPECT_FALSE(fs::exists(server.Root() + "/index.htm")) << err.str() << out.str();

    EXPECT_EQ(run({"--trust-fingerprint", "SHA256:abc", document}), 2);
    EXPECT_EQ(run({"--trust-fingerprint", fingerprint, document}), 0) << err.str() << out.str();
    EXPECT_EQ(ReadFile(server.Root() + "/index.htm"), "home");
    EXPECT_EQ(run({document}), 0) << err.str();

    EXPECT_EQ(run({"--show", document}), 0);
    EXPECT_NE(out.str().find("\"transport\": \"FTPS (explicit TLS)\""), std::string::npos)
        << out.str();
}

} // namespace

namespace {

TEST(RunCommandSftp, UnknownHostKeyEndsWithStatusThreeUntilItIsAccepted) {
    ScopedSettingsFile settings;
    SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
    SshTestServer server;
    if (!server.Started())
        GTEST_SKIP() << server.Error();
    TempDir work;
    CSyncFtpSite site;
    server.Configure(site);
    site.m_strLocalFolder = work / "local";
    site.m_strHostFolder = server.Root();
    site.m_strTimeDifference = "+0.0";
    WriteFile(work / "local/index.htm", "home");
    SiteDocumentFields fields;
    std::vector<std::string> messages;
    const std::string document = work / "sftp.vlt";
    ASSERT_TRUE(SaveSiteDocument(document, site, fields, messages));

    std::istringstream in;
    std::ostringstream out, err;
    const auto run = [&](std::vector<std::string> args) {
        out.str("");
        err.str("");
        TerminalStreams streams{in, out, err, false, false};
        return RunSyncProgram(args, streams);
    };
    const std::string key = server.HostKeyFingerprint();
    EXPECT_EQ(run({"--yes", document}), 3) << err.str();
    EXPECT_NE(err.str().find("--accept-host-key " + key), std::string::npos) << err.str();
    EXPECT_EQ(run({"--trust-fingerprint", key, document}), 3);
    EXPECT_EQ(run({"--accept-host-key", key, document}), 0) << err.str() << out.str();
    EXPECT_EQ(ReadFile(server.Root() + "/index.htm"), "home");
    EXPECT_EQ(run({document}), 0) << err.str();
}

} // namespace
