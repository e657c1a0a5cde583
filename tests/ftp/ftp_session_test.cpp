/*
 * Drives whole FTP sessions through CFtp: logon, folder changes, file commands, proxies, lost
 * connections and logoff. The fixtures supply a server, a client, a recorded log and a password
 * prompter, and their variants make the server close or hang on CWD. Tests compare three views of
 * the same action: the return value, the log lines and the commands the server received. Connect
 * tests use listeners that accept and stay silent, so routing and retries can be seen without a
 * logon. Log lines and command counts pile up over a session, so tests take the new lines or clear
 * the commands before the step they measure.
 */
#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "support/ftp_server.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

class FtpSession : public FtpServerTest {
  protected:
    // The log lines written since the last call.
    std::vector<std::string> NewLines() {
        // The range starts at the count remembered by the last call. The log must not have become
        // shorter since then, or the start would lie past the end.
        std::vector<std::string> lines(output.lines.begin() + static_cast<long>(seen),
                                       output.lines.end());
        seen = output.lines.size();
        return lines;
    }

    // Number of log lines already handed out by NewLines.
    std::size_t seen = 0;
};

using Lines = std::vector<std::string>;

TEST_F(FtpSession, LogsOnToTheLoginFolderAndOffOnOneConnection) {
    ASSERT_TRUE(ftp.Logon());
    EXPECT_EQ(NewLines(),
              (Lines{"Internetに接続中...", "Internetに接続完了", "ﾛｸﾞｵﾝ中...", "ﾛｸﾞｵﾝ成功"}));
    std::string dir;
    ASSERT_TRUE(ftp.GetCurDir(dir));
    EXPECT_EQ(dir, "/");
    mkdir((server.Root() + "/sub").c_str(), 0755);
    // A relative name works here because the logon left the session in "/".
    EXPECT_TRUE(ftp.ChangeDir("sub"));
    EXPECT_TRUE(ftp.MakeDir("new"));
    EXPECT_TRUE(ftp.ChangeDir("/"));
    // The folder changes after the logon must not have opened a second connection, which would
    // send USER and PASS again.
    EXPECT_EQ(server.CountCommands("USER"), 1);
    EXPECT_EQ(server.CountCommands("PASS"), 1);
    EXPECT_TRUE(ftp.Logoff());
    EXPECT_FALSE(ftp.IsLoggedOn());
    EXPECT_EQ(NewLines().back(), "Internetを切断");
    // The log is shown to people, so the password must not appear in it, not even in the logon
    // lines.
    for (const std::string& line : output.lines)
        EXPECT_EQ(line.find(server.Password()), std::string::npos) << line;
    for (const std::string& command : server.Commands())
        EXPECT_EQ(command.find(server.Password()), std::string::npos) << command;
}

// Every kind of request, many times over, rides the one control connection of the logon; none
// makes the connection look lost (which would log on or greet again), and logging off closes it.
TEST_F(FtpSession, OneLogonServesEveryRequest) {
    ASSERT_TRUE(ftp.Logon());
    for (int i = 0; i < 30; ++i) {
        // Alternating .htm and .bin mixes two kinds of file name in one session.
        const std::string name = "/f" + std::to_string(i) + (i % 2 ? ".htm" : ".bin");
        std::istringstream source(std::string(1024, 'x'));
        ASSERT_TRUE(ftp.PutFile(name, source)) << name;
        std::ostringstream back;
        ASSERT_TRUE(ftp.GetFile(name, back)) << name;
        EXPECT_EQ(back.str().size(), 1024u) << name;
        CFileEntryList list;
        ASSERT_TRUE(ftp.ListDir("/", list));
        // The renamed files stay on the server, so the listing grows with each round while the
        // connection is kept.
        ASSERT_TRUE(ftp.RenameFile(name, name + ".old"));
    }
    EXPECT_EQ(server.CountCommands("USER"), 1);
    // A second FEAT would mean that the client had greeted the server again on a new connection,
    // even if no USER count gave it away.
    EXPECT_EQ(server.CountCommands("FEAT"), 1);
    EXPECT_EQ(server.CountCommands("QUIT"), 0);
    EXPECT_TRUE(ftp.Logoff());
    EXPECT_EQ(server.CountCommands("QUIT"), 1);
}

TEST_F(FtpSession, RefusedLogonLogsTheServerReply) {
    ftp.Connection().password = server.WrongPassword();
    ftp.Connection().connectRetries = 3; // a refusal is an answer, not a connect fault to retry
    EXPECT_FALSE(ftp.Logon());
    EXPECT_FALSE(ftp.IsLoggedOn());
    // The code tells that the server refused, and the text after ">" is the server's own reply.
    EXPECT_EQ(output.lines.back(), "ERR(12003)>530 Authentication failed.");
    EXPECT_EQ(server.CountCommands("USER"), 1);
    std::string dir;
    // A refused logon leaves no session, so the current folder cannot be asked for.
    EXPECT_FALSE(ftp.GetCurDir(dir));
}

TEST_F(FtpSession, EmptyPasswordIsAskedForAndNeverStored) {
    ftp.Connection().password.clear();
    prompter.password = server.Password();
    ASSERT_TRUE(ftp.Logon());
    EXPECT_EQ(prompter.asked, (Lines{"FTPｻｲﾄにﾛｸﾞｲﾝするﾊﾟｽﾜｰﾄﾞを入力してください"}));
    // The typed password serves this logon and is not copied into the settings, which is why the
    // next logon has to ask again.
    EXPECT_TRUE(ftp.Connection().password.empty());
    ftp.Logoff();

    // No password given: the server is not even asked to log on with an empty one.
    server.ClearCommands();
    prompter.cancelPassword = true;
    EXPECT_FALSE(ftp.Logon());
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(output.lines.back(), "ERR>ﾊﾟｽﾜｰﾄﾞがないのでﾛｸﾞｵﾝしません。");
    // The prompt comes before any traffic, so cancelling it leaves the server with no command at
    // all.
    EXPECT_TRUE(server.Commands().empty());
}

TEST_F(FtpSession, CurrentDirectoryFollowsChangeDirAsPwdAnswers) {
    mkdir((server.Root() + "/a b").c_str(), 0755);
    mkdir((server.Root() + "/a b/c#%?").c_str(), 0755);
    ASSERT_TRUE(ftp.Logon());
    CFileEntryList list;
    ASSERT_TRUE(ftp.ListDir("", list)); // a listing must not disturb the tracked directory
    std::string dir;
    EXPECT_TRUE(ftp.ChangeDir("a b"));
    EXPECT_TRUE(ftp.ChangeDir("c#%?"));
    ftp.GetCurDir(dir);
    // Both changes were relative, and the characters #, % and ? come back as they are, not in
    // their URL-escaped form.
    EXPECT_EQ(dir, "/a b/c#%?");
    EXPECT_TRUE(ftp.ChangeDir(".."));
    ftp.GetCurDir(dir);
    EXPECT_EQ(dir, "/a b");
    EXPECT_EQ(output.lines.back(), "現在のﾃﾞｨﾚｸﾄﾘは /a b");
    // An empty path lists the current folder, now "/a b", whose one entry is the folder made
    // above.
    ASSERT_TRUE(ftp.ListDir("", list));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].m_strName, "c#%?");
}

// A plain absolute path names the folder already, and so does a name or ".." from a plain
// folder; every other form asks the server where it is.
TEST_F(FtpSession, OnlyAPathThatNamesTheFolderItselfSkipsPwd) {
    mkdir((server.Root() + "/a b").c_str(), 0755);
    mkdir((server.Root() + "/a b/c").c_str(), 0755);
    ASSERT_TRUE(ftp.Logon());
    // The rows run in order on one session, and each starts in the folder the previous one
    // reached. From "/a b/c", ".." can be worked out as "/a b" without PWD. A trailing slash, a
    // "." part, "../c" and ".." at the root are not worked out locally and cost one PWD each.
    const struct {
        const char* path;
        int pwds;
        const char* dir;
    } cases[] = {
        {"/a b/c", 0, "/a b/c"},   {"..", 0, "/a b"},     {"c", 0, "/a b/c"}, {"/a b/", 1, "/a b"},
        {"/a b/./c", 1, "/a b/c"}, {"../c", 1, "/a b/c"}, {"/", 0, "/"},      {"..", 1, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Counts start from zero for each row, so CWD and PWD below belong to this change alone.
        server.ClearCommands();
        ASSERT_TRUE(ftp.ChangeDir(c.path));
        EXPECT_EQ(server.CountCommands("CWD"), 1);
        // Counted before GetCurDir is called, so that call cannot affect the number.
        EXPECT_EQ(server.CountCommands("PWD"), c.pwds);
        std::string dir;
        ASSERT_TRUE(ftp.GetCurDir(dir));
        EXPECT_EQ(dir, c.dir);
    }
}

TEST_F(FtpSession, MissingDirectoryFailsAndKeepsTheSession) {
    ASSERT_TRUE(ftp.Logon());
    NewLines();
    EXPECT_FALSE(ftp.ChangeDir("/nope"));
    // The failure line carries the code in angle brackets, unlike the "ERR(code)>" form of a logon
    // error.
    EXPECT_EQ(NewLines(),
              (Lines{"/nope にﾃﾞｨﾚｸﾄﾘ変更", "ERR<12003>/nope にﾃﾞｨﾚｸﾄﾘ変更できません。"}));
    EXPECT_TRUE(ftp.IsLoggedOn());
    std::string dir;
    ftp.GetCurDir(dir);
    // The tracked folder changes after the server has accepted the move, so a refused change
    // leaves it at "/".
    EXPECT_EQ(dir, "/");
}

// A session pointed at a port that takes connections and never greets, giving up quickly.
void PointAtSilentPort(CFtp& ftp, const SilentListener& silent) {
    ftp.Connection().host = "127.0.0.1";
    ftp.Connection().port = static_cast<std::uint16_t>(silent.Port());
    ftp.Connection().user = "u";
    ftp.Connection().password = "p";
    // The listener takes the connection but sends no greeting, so the attempt ends by this
    // time-out. A short value keeps the tests quick.
    ftp.Connection().connectTimeoutMs = 200;
    // One attempt by default. A test that wants retries sets its own number after this call.
    ftp.Connection().connectRetries = 0;
}

TEST(FtpConnect, AnUnansweredConnectIsRetriedAfterTheBackOff) {
    SilentListener silent;
    CFtp ftp;
    PointAtSilentPort(ftp, silent);
    ftp.Connection().connectRetries = 2;
    ftp.Connection().connectBackoffMs = 300;
    RecordingOutput output;
    ftp.SetOutput(&output);
    EXPECT_FALSE(ftp.Logon());
    EXPECT_EQ(output.lines.back().rfind("ERR(12002)>", 0), 0u) << output.lines.back();
    const std::vector<SilentListener::Connection> attempts = silent.Connections();
    // Two retries on top of the first attempt make three connections.
    ASSERT_EQ(attempts.size(), 3u);
    // 200 ms time-out plus 300 ms back-off; the margin absorbs the listener thread's lag, and
    // what is left is still more than a retry without any back-off could take.
    for (std::size_t i = 1; i < attempts.size(); ++i)
        EXPECT_GE(attempts[i].accepted - attempts[i - 1].accepted, std::chrono::milliseconds(400));
}

// Preconfigured takes the proxy variables, direct ignores them, the named proxy ignores
// them and bypasses only the site's own list (one name a line, as the wizard edits it).
TEST(FtpConnect, AccessTypesRouteTheConnection) {
    struct Case {
        int accessType;
        const char* bypass;
        const char* environmentNoProxy;
        bool viaProxy;
    };
    // Rows with type 2 and an environment exception still go through the proxy, while the same
    // address in the site's own list leads straight to the host. The last row puts the address on
    // the second line of the list, which shows that lines are split.
    const Case cases[] = {
        {0, "", "", true},           {0, "", "127.0.0.1", false},
        {1, "", "", false},          {2, "", "127.0.0.1", true},
        {2, "127.0.0.1", "", false}, {2, "example.net\r\n127.0.0.1", "", false},
    };
    // Variables inherited from the machine running the tests could route or bypass the connection,
    // so they are removed first. The two that matter are set again for each row.
    for (const char* name : {"all_proxy", "ALL_PROXY", "FTP_PROXY", "NO_PROXY"})
        unsetenv(name);
    for (const Case& c : cases) {
        // Both ends listen on their own port, so whichever one records a connection shows the
        // route taken.
        SilentListener proxy, host;
        const std::string proxyPort = std::to_string(proxy.Port());
        setenv("ftp_proxy", ("http://127.0.0.1:" + proxyPort).c_str(), 1);
        setenv("no_proxy", c.environmentNoProxy, 1);
        CFtp ftp;
        PointAtSilentPort(ftp, host);
        ftp.Connection().accessType = c.accessType;
        ftp.Connection().proxyHost = "127.0.0.1";
        ftp.Connection().proxyPort = proxy.Port();
        ftp.Connection().proxyBypass = c.bypass;
        // Neither listener answers, so the logon fails on each route. The test is about where the
        // attempt arrived.
        EXPECT_FALSE(ftp.Logon());
        const std::vector<SilentListener::Connection> viaProxy = proxy.Connections();
        const std::string row = std::to_string(c.accessType) + " " + c.bypass;
        if (c.viaProxy) {
            ASSERT_EQ(viaProxy.size(), 1u) << row;
            // The proxy is asked to open a tunnel to the host's port, so its first line names the
            // final target and not the proxy.
            EXPECT_EQ(viaProxy[0].firstLine,
                      "CONNECT 127.0.0.1:" + std::to_string(host.Port()) + " HTTP/1.1")
                << row;
        } else {
            EXPECT_TRUE(viaProxy.empty()) << row;
        }
        // Checking the other end as well rules out a client that tries both routes.
        EXPECT_EQ(host.Connections().size(), c.viaProxy ? 0u : 1u) << row;
    }
}

class FtpSessionDropped : public FtpServerTest {
  protected:
    // The logon sends no CWD of its own here, so the session is up before the server closes on the
    // first folder change.
    FtpSessionDropped() : FtpServerTest(FtpTestServer::Options().CloseOn("CWD")) {}
};

TEST_F(FtpSessionDropped, ChangeDirOnALostConnectionLogsOff) {
    ASSERT_TRUE(ftp.Logon());
    EXPECT_FALSE(ftp.ChangeDir("/"));
    // A lost connection writes four lines at the end: the failed change, the reason, the logoff
    // and the disconnect.
    const Lines tail(output.lines.end() - 4, output.lines.end());
    EXPECT_EQ(tail, (Lines{"ERR<12031>/ にﾃﾞｨﾚｸﾄﾘ変更できません。", "接続がﾘｾｯﾄされました", "ﾛｸﾞｵﾌ",
                           "Internetを切断"}));
    EXPECT_FALSE(ftp.IsLoggedOn());
    // The client has logged itself off, so the next request fails at once and does not log on
    // again by itself.
    EXPECT_FALSE(ftp.MakeDir("x"));
}

TEST(FtpSessionGone, AServerGoneBetweenRequestsIsALostConnection) {
    // Held by a pointer so that the server can be destroyed in the middle of the test while the
    // client lives on.
    auto gone = std::make_unique<FtpTestServer>();
    ASSERT_TRUE(gone->Started()) << gone->Error();
    CFtp ftp;
    gone->Configure(ftp);
    RecordingOutput output;
    ftp.SetOutput(&output);
    ASSERT_TRUE(ftp.Logon());
    gone.reset();
    EXPECT_FALSE(ftp.ChangeDir("/"));
    const Lines tail(output.lines.end() - 4, output.lines.end());
    // The connection was already gone before the request, which gives 12111 and another reason
    // text than the 12031 of a server that closes while handling the command. Both end in a
    // logoff.
    EXPECT_EQ(tail, (Lines{"ERR<12111>/ にﾃﾞｨﾚｸﾄﾘ変更できません。", "接続が切れました", "ﾛｸﾞｵﾌ",
                           "Internetを切断"}));
}

class FtpSessionSilent : public FtpServerTest {
  protected:
    // The server reads CWD and then says nothing, so the connection stays open with no reply.
    FtpSessionSilent() : FtpServerTest(FtpTestServer::Options().HangOn("CWD")) {}
};

TEST_F(FtpSessionSilent, ASilentServerTimesOutWithoutEndingTheSession) {
    // One second is enough to see the time-out and does not hold up the run.
    ftp.Connection().controlTimeoutMs = 1000;
    ASSERT_TRUE(ftp.Logon());
    EXPECT_FALSE(ftp.ChangeDir("/"));
    EXPECT_EQ(output.lines.back(), "ERR<12002>/ にﾃﾞｨﾚｸﾄﾘ変更できません。");
    // 12002 is not among the codes that count as a lost connection, so the client stays logged on
    // after the failed request.
    EXPECT_TRUE(ftp.IsLoggedOn());
}

// An output that starts another request from inside a transfer, as a careless view might.
class ReentrantOutput : public RecordingOutput {
  public:
    void SetProgress(int percent) override {
        RecordingOutput::SetProgress(percent);
        if (ftp && !listed) {
            // Set before the nested request, because a request that reported progress itself would
            // come back here and recurse.
            listed = true;
            CFileEntryList list;
            nestedResult = ftp->ListDir("", list) ? 1 : 0;
        }
    }
    CFtp* ftp = nullptr;
    bool listed = false;
    // -1 means the nested request was not made, so a transfer without progress reports cannot pass
    // as a refusal, which is 0.
    int nestedResult = -1;
};

TEST_F(FtpSession, ARequestDuringATransferIsRefused) {
    WriteFile(server.Root() + "/f.bin", std::string(4096, 'x'));
    ReentrantOutput reentrant;
    ftp.SetOutput(&reentrant);
    ASSERT_TRUE(ftp.Logon());
    // Set after the logon. Before it the nested listing would fail for lack of a session, which is
    // not what this test is about.
    reentrant.ftp = &ftp;
    std::ostringstream destination;
    EXPECT_TRUE(ftp.GetFile("f.bin", destination));
    // The refused request must not disturb the running transfer: all 4096 bytes still arrive.
    EXPECT_EQ(destination.str().size(), 4096u);
    EXPECT_EQ(reentrant.nestedResult, 0);
    EXPECT_TRUE(reentrant.HasLine("ERR(12110)>すでに実行中なので要求は受け付けられません"));
}

TEST_F(FtpSession, FileCommandsLogTheirLinesAndFailures) {
    WriteFile(server.Root() + "/old.txt", "x");
    ASSERT_TRUE(ftp.Logon());
    // Discards the logon lines so that the comparison below sees the file commands alone.
    NewLines();
    EXPECT_TRUE(ftp.RenameFile("old.txt", "new name.txt"));
    EXPECT_TRUE(ftp.MakeDir("/d"));
    // The mode is a decimal number whose digits are read as octal: 640 becomes 0640 on the server.
    EXPECT_TRUE(ftp.ChangeMode("new name.txt", 640));
    struct stat st {};
    stat((server.Root() + "/new name.txt").c_str(), &st);
    // The mask removes the file type bits that stat reports along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(ftp.DeleteFile("new name.txt"));
    EXPECT_TRUE(ftp.RemoveDir("/d"));
    EXPECT_EQ(NewLines(),
              (Lines{"old.txt を new name.txt にﾘﾈｰﾑ", "/d ﾃﾞｨﾚｸﾄﾘを作成",
                     "new name.txt の属性を640に変更", "new name.txt を削除", "/d ﾃﾞｨﾚｸﾄﾘを削除"}));

    EXPECT_FALSE(ftp.RenameFile("gone.txt", "x.txt"));
    // These commands log their failure as a plain "ERR>" with the name and no code.
    EXPECT_EQ(NewLines(), (Lines{"gone.txt を x.txt にﾘﾈｰﾑ", "ERR>gone.txt のﾘﾈｰﾑができません。"}));
    EXPECT_FALSE(ftp.DeleteFile("gone.txt"));
    EXPECT_FALSE(ftp.RemoveDir("gone"));
    EXPECT_FALSE(ftp.MakeDir("/no/such/parent"));
    EXPECT_FALSE(ftp.ChangeMode("gone.txt", 644));
    EXPECT_EQ(NewLines(),
              (Lines{"gone.txt を削除", "ERR>gone.txt の削除ができません。", "gone ﾃﾞｨﾚｸﾄﾘを削除",
                     "ERR>gone の削除ができません。", "/no/such/parent ﾃﾞｨﾚｸﾄﾘを作成",
                     "ERR>/no/such/parent の作成ができません。", "gone.txt の属性を644に変更",
                     "ERR>gone.txt の属性を変更できません。"}));
    // Five refusals in a row are answers from a working server, so none of them ends the session.
    EXPECT_TRUE(ftp.IsLoggedOn());
}

TEST_F(FtpSession, NamesThatWouldSplitACommandAreNeverSent) {
    WriteFile(server.Root() + "/keep", "x");
    ASSERT_TRUE(ftp.Logon());
    EXPECT_FALSE(ftp.DeleteFile("a\r\nDELE keep"));
    // The refusal happens in the client. Had the text been sent as it is, the server would have
    // seen two commands, the second deleting keep.
    EXPECT_EQ(server.CountCommands("DELE"), 0);
    EXPECT_EQ(ReadFile(server.Root() + "/keep"), "x");
}

TEST_F(FtpSession, OperationsNeedALogon) {
    std::string dir;
    EXPECT_FALSE(ftp.GetCurDir(dir));
    EXPECT_FALSE(ftp.ChangeDir("/"));
    EXPECT_FALSE(ftp.MakeDir("x"));
    EXPECT_FALSE(ftp.CopyToHost("x", "/nonexistent"));
    // Requests without a logon fail silently: there is no start line and no error line in the log.
    EXPECT_TRUE(output.lines.empty());
}

} // namespace

// Refusals that the library reports under codes of its own still show the server's words.
struct RefusalCase {
    FtpTestServer::Options server;
    const char* expected; // in an ERR line
};

// Lets the test library print a case as its expected text instead of raw bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* os) {
    *os << refusal.expected;
}

class FtpSessionRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FtpSessionRefusals, ShowTheServersReply) {
    FtpTestServer server(GetParam().server);
    ASSERT_TRUE(server.Started()) << server.Error();
    RecordingOutput output;
    CFtp ftp;
    server.Configure(ftp);
    ftp.SetOutput(&output);
    // The path steps out of the served folder, so the local source cannot be taken for a file
    // already on the server.
    const std::string local = server.Root() + "/../upload.bin";
    WriteFile(local, std::string(10000, 'x'));
    // The two cases part here: with the 421 fault the logon fails and its error is the one
    // examined, while with the 452 fault the logon works and the upload has to fail.
    if (ftp.Logon()) {
        EXPECT_FALSE(ftp.CopyToHost("up.bin", local));
    }
    std::string errors;
    for (const std::string& line : output.lines)
        if (line.rfind("ERR", 0) == 0)
            errors += line + "\n";
    // All error lines are searched, since the refusal need not be the last one logged. The leading
    // ">" in the expected text ties the reply to the place right after the code.
    EXPECT_NE(errors.find(GetParam().expected), std::string::npos) << errors;
}

// The names are chosen by index and must be unique, so a third case needs its own name in this
// function.
INSTANTIATE_TEST_SUITE_P(
    Faults, FtpSessionRefusals,
    ::testing::Values(RefusalCase{FtpTestServer::Options().Logon421(), ">421 "},
                      RefusalCase{FtpTestServer::Options().Stor452(), ">452 "}),
    [](const auto& info) { return info.index == 0 ? "LogonRefused" : "UploadRefusedAtItsEnd"; });
