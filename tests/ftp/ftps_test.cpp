/*
 * Checks FTP over TLS: which certificates the client accepts, when it asks whether to trust one,
 * and that no user name is sent before that is settled. The fixture points SSL_CERT_FILE at the
 * test CA, which makes the server's certificate verifiable; tests that unset it turn the same
 * certificate into an unknown one. Evidence comes from the peers the prompter was shown, the
 * recorded log lines and the server's command counts. An accepted fingerprint is stored, so later
 * logons in a test depend on earlier ones.
 */
#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "ftp/tls_probe.h"
#include "ftp/trusted_peers.h"
#include "support/ftp_server.h"
#include "support/tls_ftp_server.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Remembers the peers it was asked to trust and answers with `trust`.
class TrustingPrompter : public ScriptedPrompter {
  public:
    bool TrustPeer(const PeerIdentity& peer) override {
        peers.push_back(peer);
        return trust;
    }
    // Starts as a refusal, so a logon that succeeds while this is false cannot owe its success to
    // the prompt.
    bool trust = false;
    std::vector<PeerIdentity> peers;
};

class FtpsTest : public ::testing::Test {
  protected:
    explicit FtpsTest(TlsFtpTestServer::Options options = {}) : server(options) {}

    void SetUp() override {
        // A server that cannot start skips the test instead of failing it. The body is then not
        // run, but TearDown still is, and unsetting a variable that was never set does no harm.
        if (!server.Started())
            GTEST_SKIP() << server.Error();
        setenv("SSL_CERT_FILE", server.CaFile().c_str(), 1);
        server.Configure(ftp);
        ftp.SetOutput(&output);
        ftp.SetPrompter(&prompter);
    }
    // The environment belongs to the whole process, so a leftover value would point later tests at
    // this server's CA file.
    void TearDown() override { unsetenv("SSL_CERT_FILE"); }

    bool LoggedLine(const std::string& text) const {
        return std::any_of(output.lines.begin(), output.lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // Members are destroyed in reverse order. The client is declared last and so goes first, while
    // the recorder and prompter it holds pointers to, the server and the settings file still
    // exist.
    ScopedSettingsFile settings;
    TlsFtpTestServer server;
    RecordingOutput output;
    TrustingPrompter prompter;
    CFtp ftp;
};

class FtpsBothForms : public FtpsTest, public ::testing::WithParamInterface<bool> {
  protected:
    // GetParam() is static and its value is set before the fixture is built, so it can be used
    // here although the WithParamInterface base is not yet constructed.
    FtpsBothForms() : FtpsTest({.implicit = GetParam()}) {}
};

// Every request of a session over TLS, many data connections in a row: the server demands the
// control connection's TLS session on each of them and refuses the logon in clear.
TEST_P(FtpsBothForms, EveryRequestWorksOverOneVerifiedSession) {
    ASSERT_TRUE(ftp.Logon()) << ::testing::PrintToString(output.lines);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "/site/f" + std::to_string(i) + ".htm";
        // Each round uses its own letter, so content from an earlier file would not pass. The
        // listing grows with the rounds: after i = 2 it must hold 3 entries.
        std::istringstream source(std::string(5000, static_cast<char>('a' + i)));
        ASSERT_TRUE(ftp.PutFile(name, source)) << ::testing::PrintToString(output.lines);
        std::ostringstream back;
        ASSERT_TRUE(ftp.GetFile(name, back));
        EXPECT_EQ(back.str(), std::string(5000, static_cast<char>('a' + i)));
        CFileEntryList list;
        ASSERT_TRUE(ftp.ListDir("/site", list));
        EXPECT_EQ(list.GetCount(), i + 1);
    }
    EXPECT_TRUE(ftp.MakeDir("/site/d"));
    // The rename also moves the file into the new folder, which has to be emptied again before it
    // can be removed.
    EXPECT_TRUE(ftp.RenameFile("/site/f0.htm", "/site/d/g.htm"));
    EXPECT_TRUE(ftp.DeleteFile("/site/d/g.htm"));
    EXPECT_TRUE(ftp.RemoveDir("/site/d"));
    EXPECT_EQ(server.CountCommands("USER"), 1);
    EXPECT_EQ(server.CountCommands("PROT"), 1);
    // The implicit form speaks TLS from the first byte and needs no AUTH; the explicit form asks
    // for it once.
    EXPECT_EQ(server.CountCommands("AUTH"), GetParam() ? 0 : 1);
    // The CA vouched for the certificate, so nobody had to be asked.
    EXPECT_TRUE(prompter.peers.empty());
    ftp.Logoff();
}

// libcurl cannot open active data connections under TLS: the session goes passive instead.
TEST_P(FtpsBothForms, ActiveModeSettingTransfersPassively) {
    ftp.Connection().passive = 0;
    ASSERT_TRUE(ftp.Logon());
    std::istringstream source("active");
    ASSERT_TRUE(ftp.PutFile("/site/a.txt", source)) << ::testing::PrintToString(output.lines);
    CFileEntryList list;
    ASSERT_TRUE(ftp.ListDir("/site", list));
    EXPECT_EQ(list.GetCount(), 1);
    // EPRT and PORT are the commands that announce an address for an active connection, so neither
    // may be seen.
    EXPECT_EQ(server.CountCommands("EPRT") + server.CountCommands("PORT"), 0);
}

INSTANTIATE_TEST_SUITE_P(ExplicitAndImplicit, FtpsBothForms, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Implicit" : "Explicit"; });

// Without the test CA the same certificate is unknown: refused, shown, and then trusted.
TEST_F(FtpsTest, UnverifiedCertificateIsRefusedUnlessTrustedAndThenRemembered) {
    // This must follow SetUp, which set the variable.
    unsetenv("SSL_CERT_FILE");
    EXPECT_FALSE(ftp.Logon());
    ASSERT_EQ(prompter.peers.size(), 1u);
    // A copy, not a reference: the second logon appends to the vector, which may move its
    // elements.
    const PeerIdentity peer = prompter.peers[0];
    EXPECT_EQ(peer.fingerprint, TestCertificates::Fingerprint(server.CertificateFile()));
    EXPECT_EQ(peer.host, "127.0.0.1");
    EXPECT_EQ(peer.port, server.Port());
    EXPECT_NE(peer.subject.find("localhost"), std::string::npos) << peer.subject;
    EXPECT_NE(peer.issuer.find("Veltrane Test CA"), std::string::npos) << peer.issuer;
    EXPECT_FALSE(peer.validUntil.empty());
    EXPECT_FALSE(peer.Changed());
    EXPECT_TRUE(LoggedLine("ERR(12045)>ｻｰﾊﾞ証明書を検証できません: "));
    EXPECT_EQ(server.CountCommands("USER"), 0);
    // A refusal must store nothing, or the next logon would pass without a question.
    EXPECT_TRUE(TrustedFingerprint("127.0.0.1", server.Port()).empty());

    prompter.trust = true;
    ASSERT_TRUE(ftp.Logon()) << ::testing::PrintToString(output.lines);
    std::istringstream source("trusted");
    EXPECT_TRUE(ftp.PutFile("/site/t.txt", source));
    ftp.Logoff();
    EXPECT_EQ(TrustedFingerprint("127.0.0.1", server.Port()), peer.fingerprint);

    // With the prompter back to refusing, only the stored fingerprint can let this logon through.
    // The count stays at 2: one question refused, one accepted, none for this logon.
    prompter.trust = false;
    ASSERT_TRUE(ftp.Logon());
    EXPECT_EQ(prompter.peers.size(), 2u);
}

TEST_F(FtpsTest, ChangedCertificateAsksAgainWithTheOldFingerprint) {
    unsetenv("SSL_CERT_FILE");
    const std::string old = TestCertificates::Fingerprint(server.CertificateFile());
    // The fingerprint is stored beforehand, so the first logon asks nothing and the single peer
    // counted below belongs to the changed certificate.
    TrustFingerprint("127.0.0.1", static_cast<std::uint16_t>(server.Port()), old);
    ASSERT_TRUE(ftp.Logon());
    ftp.Logoff();
    ASSERT_TRUE(server.ChangeCertificate());
    EXPECT_FALSE(ftp.Logon());
    ASSERT_EQ(prompter.peers.size(), 1u);
    EXPECT_TRUE(prompter.peers[0].Changed());
    EXPECT_EQ(prompter.peers[0].trustedBefore, old);
    EXPECT_TRUE(LoggedLine("警告: このﾎｽﾄのｻｰﾊﾞ証明書が、前に信頼したものから変わっています。"));
    // Refusing the new certificate must leave the old fingerprint in place; otherwise the next
    // logon would no longer notice the change.
    EXPECT_EQ(TrustedFingerprint("127.0.0.1", server.Port()), old);
}

TEST_F(FtpsTest, ServerWithoutTlsIsRefusedBeforeThePasswordTravels) {
    FtpTestServer plain;
    ASSERT_TRUE(plain.Started()) << plain.Error();
    plain.Configure(ftp);
    // Set after Configure, which would otherwise supply the host. The ftpes scheme demands AUTH
    // TLS, so the client has to give up when it is declined rather than go on in clear.
    ftp.Connection().host = "ftpes://127.0.0.1";
    EXPECT_FALSE(ftp.Logon());
    EXPECT_EQ(plain.CountCommands("USER"), 0);
    EXPECT_EQ(plain.CountCommands("PASS"), 0);
    EXPECT_TRUE(LoggedLine("ERR(12157)>ｻｰﾊﾞがTLSでの接続(AUTH TLS)を受け付けません"))
        << ::testing::PrintToString(output.lines);
}

TEST_F(FtpsTest, ProbeTellsWhetherTheServerTakesAuthTls) {
    FtpTestServer plain;
    ASSERT_TRUE(plain.Started()) << plain.Error();
    SilentListener silent;
    EXPECT_EQ(ProbeExplicitTls("127.0.0.1", static_cast<std::uint16_t>(server.Port()), 3000),
              TlsOffer::Offered);
    // Refused and Unreachable are kept apart: the plain server does not take TLS, while nothing
    // can be learned from the silent one.
    EXPECT_EQ(ProbeExplicitTls("127.0.0.1", static_cast<std::uint16_t>(plain.Port()), 3000),
              TlsOffer::Refused);
    EXPECT_EQ(ProbeExplicitTls("127.0.0.1", static_cast<std::uint16_t>(silent.Port()), 200),
              TlsOffer::Unreachable);
    // The probe only asks; it must not begin a logon.
    EXPECT_EQ(server.CountCommands("USER"), 0);
}

class FtpsBadCertificate : public FtpsTest,
                           public ::testing::WithParamInterface<TlsFtpTestServer::Options> {
  protected:
    FtpsBadCertificate() : FtpsTest(GetParam()) {}
};

TEST_P(FtpsBadCertificate, IsRefusedWithItsReason) {
    EXPECT_FALSE(ftp.Logon());
    ASSERT_EQ(prompter.peers.size(), 1u);
    // SSL_CERT_FILE is still set here, so the certificate with the wrong name fails for its name
    // and not for an unknown issuer.
    const std::string expected =
        GetParam().wrongName ? "ﾎｽﾄ名 127.0.0.1 と一致しません" : "self-signed certificate";
    EXPECT_NE(prompter.peers[0].problem.find(expected), std::string::npos)
        << prompter.peers[0].problem;
    EXPECT_EQ(server.CountCommands("USER"), 0);
}

INSTANTIATE_TEST_SUITE_P(Certificates, FtpsBadCertificate,
                         ::testing::Values(TlsFtpTestServer::Options{.selfSigned = true},
                                           TlsFtpTestServer::Options{.wrongName = true}),
                         [](const auto& info) {
                             return info.param.wrongName ? "WrongName" : "SelfSigned";
                         });

} // namespace
