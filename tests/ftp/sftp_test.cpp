/*
 * Runs whole SFTP sessions of CFtp against a local SSH server. The fixture points the session at
 * the server and connects it to a recorder for log lines and a prompter that answers its
 * questions. The tests follow the host key from first question to known_hosts entry to refused
 * change, then the passphrase of a protected key, and finally the file operations within one
 * session.
 */
#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "support/ftp_server.h"
#include "support/ssh_server.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Keeps each host key it is asked about and answers with the value of trust. The size of peers
// therefore tells how often the session asked.
class HostKeyPrompter : public ScriptedPrompter {
  public:
    bool TrustPeer(const PeerIdentity& peer) override {
        peers.push_back(peer);
        return trust;
    }
    bool trust = true;
    std::vector<PeerIdentity> peers;
};

class SftpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server.Started())
            GTEST_SKIP() << server.Error();
        server.Configure(ftp);
        ftp.SetOutput(&output);
        ftp.SetPrompter(&prompter);
    }

    std::string Known() const { return ReadFile(server.Home() + "/.ssh/known_hosts"); }
    bool LoggedLine(const std::string& text) const {
        return std::any_of(output.lines.begin(), output.lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // Members are destroyed in reverse order, so ftp goes first, while the output and prompter it
    // points to still exist. Keep it last.
    SshTestServer server;
    RecordingOutput output;
    HostKeyPrompter prompter;
    CFtp ftp;
};

TEST_F(SftpTest, UnknownHostKeyIsAcceptedOnlyByThePersonAndThenKnown) {
    prompter.trust = false;
    EXPECT_FALSE(ftp.Logon());
    ASSERT_EQ(prompter.peers.size(), 1u);
    EXPECT_EQ(prompter.peers[0].kind, PeerIdentity::HostKey);
    EXPECT_EQ(prompter.peers[0].fingerprint, server.HostKeyFingerprint());
    EXPECT_EQ(prompter.peers[0].keyType, "ssh-ed25519");
    // A refused key must leave no entry behind, or the next logon would accept it without asking.
    EXPECT_EQ(Known(), "");

    prompter.trust = true;
    ASSERT_TRUE(ftp.Logon()) << ::testing::PrintToString(output.lines);
    ftp.Logoff();
    // known_hosts writes a host on a port other than 22 as [address]:port.
    EXPECT_NE(Known().find("[127.0.0.1]:" + std::to_string(server.Port())), std::string::npos)
        << Known();
    ASSERT_TRUE(ftp.Logon());
    // One question for the refusal and one for the acceptance; the third logon found the key on
    // file and added none.
    EXPECT_EQ(prompter.peers.size(), 2u);
}

TEST_F(SftpTest, ChangedHostKeyIsRefusedWithoutAQuestion) {
    ASSERT_TRUE(ftp.Logon());
    ftp.Logoff();
    ASSERT_TRUE(server.ChangeHostKey());
    EXPECT_FALSE(ftp.Logon());
    // The one question stems from the first logon. Although trust is still true, the changed key
    // is never offered for acceptance.
    EXPECT_EQ(prompter.peers.size(), 1u);
    EXPECT_TRUE(LoggedLine("警告: このﾎｽﾄのﾎｽﾄ鍵が、known_hosts にあるものから変わっています。"))
        << ::testing::PrintToString(output.lines);
}

TEST_F(SftpTest, ProtectedKeyAsksForItsPassphrase) {
    ASSERT_TRUE(server.UsePassphraseKey("open sesame"));
    prompter.password = "open sesame";
    ASSERT_TRUE(ftp.Logon()) << ::testing::PrintToString(output.lines);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].find("id_ed25519 のﾊﾟｽﾌﾚｰｽﾞ"), std::string::npos)
        << prompter.asked[0];
    ftp.Logoff();

    prompter.password = "wrong";
    const FtpResult refused = ftp.Logon();
    EXPECT_FALSE(refused);
    EXPECT_EQ(static_cast<int>(refused.cause), static_cast<int>(FtpCause::LogonRefused));
    EXPECT_TRUE(LoggedLine("ERR(12003)>530 SSH の認証")) << ::testing::PrintToString(output.lines);
}

// Every operation the session offers, with listings that carry the exact time to the second.
TEST_F(SftpTest, OperationsOnOneSessionWithExactTimes) {
    WriteFile(server.Root() + "/old.htm", "old");
    fs::last_write_time(server.Root() + "/old.htm",
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    ASSERT_TRUE(ftp.Logon());
    ASSERT_TRUE(ftp.ChangeDir(server.Root()));
    std::string dir;
    ASSERT_TRUE(ftp.GetCurDir(dir));
    EXPECT_EQ(dir, server.Root());
    WriteFile(server.Home() + "/up.htm", std::string(300000, 'u'));
    // The target comes first and the source second. The target is relative to the folder entered
    // above, and its old content is replaced as a whole.
    ASSERT_TRUE(ftp.CopyToHost("old.htm", server.Home() + "/up.htm"))
        << ::testing::PrintToString(output.lines);
    EXPECT_EQ(ReadFile(server.Root() + "/old.htm"), std::string(300000, 'u'));
    EXPECT_TRUE(ftp.MakeDir("sub"));
    EXPECT_TRUE(ftp.RenameFile("old.htm", "sub/new.htm"));
    // The mode is passed as the decimal number 600, whose digits are read as octal: the file ends
    // up with 0600.
    EXPECT_TRUE(ftp.ChangeMode("sub/new.htm", 600));
    struct stat st {};
    ASSERT_EQ(stat((server.Root() + "/sub/new.htm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    CFileEntryList list;
    ASSERT_TRUE(ftp.ListDir("sub", list));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].m_strName, "new.htm");
    EXPECT_EQ(list[0].m_nSize, 300000u);
    // Neither renaming nor changing the mode touches the modification time, so the value from stat
    // must match to the second.
    EXPECT_EQ(list[0].m_tLastWrite, static_cast<std::int64_t>(st.st_mtime));

    std::ostringstream back;
    ASSERT_TRUE(ftp.GetFile("sub/new.htm", back));
    EXPECT_EQ(back.str().size(), 300000u);
    // The file has to go first, since a folder is removed only when empty.
    EXPECT_TRUE(ftp.DeleteFile("sub/new.htm"));
    EXPECT_TRUE(ftp.RemoveDir("sub"));
    const FtpResult missing = ftp.DeleteFile("missing.htm");
    EXPECT_FALSE(missing);
    EXPECT_EQ(static_cast<int>(missing.cause), static_cast<int>(FtpCause::NotFound))
        << missing.text;
    // A failed operation must not end the session.
    EXPECT_TRUE(ftp.IsLoggedOn());
    EXPECT_FALSE(fs::exists(server.Root() + "/sub"));
}

} // namespace
