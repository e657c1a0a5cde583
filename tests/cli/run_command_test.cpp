/*
 * Runs the sync program in process through RunSyncProgram against loopback FTP, TLS and SSH
 * servers, and checks its exit status, its two output streams and the files that end up on the
 * host. A typical test saves a site document into a temporary work folder, fills the local folder
 * and perhaps the host root, then passes an argument list as a user would type it. Fixtures own
 * the server, settings, work folder and captured streams, so consecutive runs in one test build on
 * each other: what one run uploaded or trusted is there for the next. Captured output is cleared
 * when a fixture's Run starts, so assertions on it belong before the next call.
 */
#include "cli/sync_command.h"

#include "platform/settings_store.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/ftp_server.h"
#include "support/loopback_port.h"
#include "support/ssh_server.h"
#include "support/temp_dir.h"
#include "support/tls_ftp_server.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RunCommandTest : public ::testing::Test {
  protected:
    // The default argument lets the test framework build the fixture without arguments, while a
    // derived fixture can pass other server options, as RunCommandHostFull does.
    explicit RunCommandTest(const FtpTestServer::Options& options = {}) : m_server(options) {}

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works against a
        // server that did not start.
        ASSERT_TRUE(m_server.Started()) << m_server.Error();
        // Tests begin with this log off. LogFileTakesACopyOfTheTransferLog switches it on midway
        // to compare the two states.
        SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
    }

    // A site document mirroring `localName` under the work folder to the host folder `hostDir`.
    std::string Document(const std::string& name, const std::string& hostDir,
                         const std::string& next = "", const std::string& password = "") {
        CSyncFtpSite site;
        // Configure comes first so that the port and password set below win over the values it
        // fills in.
        m_server.Configure(site);
        if (m_port != 0)
            site.Connection().port = m_port;
        // An empty argument already means "keep what Configure set", so "-" is the way to ask for
        // a document without a password.
        if (!password.empty())
            site.Connection().password = password == "-" ? std::string() : password;
        site.Mirror().localFolder = m_work / name;
        site.Mirror().hostFolder = hostDir;
        site.Mirror().timeDifference = m_timeDifference;
        site.Mirror().ignoreTransferErrors = m_ignoreTransferErrors;
        // The local folder exists even when a test puts nothing in it. A test that needs it
        // missing has to remove it again, as ExitStatusTellsTheCause does.
        fs::create_directories(site.Mirror().localFolder);
        SiteDocumentFields fields;
        fields.nextSitePath = next;
        std::vector<std::string> messages;
        const std::string path = m_work / (name + ".vlt");
        // EXPECT rather than ASSERT, because the fatal form returns without a value and so does
        // not compile in a function that returns a string.
        EXPECT_TRUE(SaveSiteDocument(path, site.Record(), fields, messages));
        return path;
    }

    int Run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        // The command log is emptied as well, so CountCommands after a Run counts the commands of
        // that run alone and needs no subtraction.
        m_server.ClearCommands();
        // The input is empty and both flags are false. Under these conditions a question ends the
        // run unless --yes is given, which QuestionWithoutATerminalEndsTheRunUnlessYes relies on.
        TerminalStreams streams{m_in, m_out, m_err, false, false};
        return RunSyncProgram(args, streams);
    }

    // `path` is appended directly to the root, so it must begin with a slash.
    std::string HostFile(const std::string& path) const { return ReadFile(m_server.Root() + path); }

    // A fixed offset, so nothing has to be measured on the host. Like the next two fields it is
    // read when Document saves, so a change affects later documents but not those already written.
    std::string m_timeDifference = "+0.0";
    std::int32_t m_ignoreTransferErrors = 0;
    std::uint16_t m_port = 0; // non-zero: the next documents name this port instead
    // Declared ahead of the server and the work folder, so it is constructed before them and
    // destroyed after them.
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
    // The link is a bare file name, yet the summary further down is expected under the full path
    // of two.vlt: the name is resolved against the folder of the document that holds it.
    const std::string first = Document("one", "/a", "two.vlt");
    WriteFile(m_work / "one/index.htm", "one");
    WriteFile(m_work / "two/sub/page.htm", "two!");

    ASSERT_EQ(Run({first, "-v"}), 0) << m_err.str() << m_out.str();
    EXPECT_EQ(HostFile("/a/index.htm"), "one");
    EXPECT_EQ(HostFile("/b/sub/page.htm"), "two!");
    EXPECT_NE(m_err.str().find("ﾛｸﾞｵﾝ成功"), std::string::npos); // -v: the FTP command log
    // The verbose log covers the logon, so this checks that the password does not leak into it.
    EXPECT_EQ(m_err.str().find(m_server.Password()), std::string::npos);
    // Position 0 means the output starts with this line. "one" gives the 3 bytes here and "two!"
    // the 4 bytes below, where the leading newline ties the second summary to the start of a line.
    EXPECT_EQ(m_out.str().find(first + ": 1 up, 0 down, 0 deleted, 3 bytes, "), 0u) << m_out.str();
    EXPECT_NE(m_out.str().find("\n" + second + ": 1 up, 0 down, 0 deleted, 4 bytes, "),
              std::string::npos)
        << m_out.str();

    ASSERT_EQ(Run({first}), 0) << m_err.str();
    // The files are the same as after the first run, so a repeated upload would mean that the
    // comparison of the two sides failed.
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
    EXPECT_EQ(m_err.str(), ""); // without -v: no command log
    ASSERT_EQ(Run({"-q", first}), 0) << m_err.str();
    EXPECT_EQ(m_out.str() + m_err.str(), ""); // -q: nothing at all on success
}

TEST_F(RunCommandTest, ChainThatComesRoundRunsEachSiteOnce) {
    fs::create_directories(m_server.Root() + "/a");
    fs::create_directories(m_server.Root() + "/b");
    // Names one.vlt before that document exists. Saving just records the name, so the loop one,
    // two, one can be built in this order.
    Document("two", "/b", "one.vlt");
    const std::string first = Document("one", "/a", "two.vlt");
    ASSERT_EQ(Run({first}), 0) << m_err.str();
    // One logon for each of the two sites. A third would mean that the chain had entered one.vlt
    // again.
    EXPECT_EQ(m_server.CountCommands("USER"), 2);
    EXPECT_NE(m_err.str().find("one.vlt was already run in this chain"), std::string::npos)
        << m_err.str();
}

TEST_F(RunCommandTest, NoPasswordEndsTheRunWithoutContactingTheServer) {
    // This variable can supply a missing password, so a value inherited from the calling shell
    // would let the run log on and spoil the expected status 3.
    unsetenv("VELTRANE_PASSWORD");
    const std::string document = Document("site", "", "", "-");
    EXPECT_EQ(Run({document}), 3);
    EXPECT_EQ(m_server.CountCommands("USER") + m_server.CountCommands("PASS"), 0);
}

TEST_F(RunCommandTest, ExitStatusTellsTheCause) {
    const std::string refused = Document("refused", "", "", m_server.WrongPassword());
    m_port = static_cast<std::uint16_t>(FreeLoopbackPort());
    const std::string unreachable = Document("unreachable", "");
    // Just the document saved while m_port was set names the unused port. Those that follow must
    // reach the real server again.
    m_port = 0;
    const std::string good = Document("good", "");
    WriteFile(m_work / "good/a.htm", "a");
    const std::string noFolder = Document("nofolder", "");
    // Document created this folder and it is still empty, so a plain remove is enough to leave the
    // site without its local side.
    fs::remove(m_work / "nofolder");
    WriteFile(m_work / "bad.vlt", "not a site document");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{refused}, 7, "the server refused the logon"},
        {{"-q", refused}, 7, "ERR(12003)>530"}, // -q still shows why
        {{unreachable}, 3, "connecting or logging on failed"},
        {{noFolder}, 5, "local file system error"},
        {{m_work / "missing.vlt"}, 5, "cannot be opened"},
        {{m_work / "bad.vlt"}, 1, "cannot be opened"},
        {{"--frobnicate", good}, 2, "Unknown option 'frobnicate'"},
        {{"--max-delete", "many", good}, 2, "--max-delete takes a number"},
        {{"--parallel", "9", good}, 2, "--parallel takes a number from 1 to 8"},
        {{"--password-file", m_work / "none.txt", good}, 5, "none.txt"},
        // A failing site does not keep the next named one from running; the worst status wins.
        {{unreachable, noFolder, good}, 5, ""},
        {{refused, noFolder, good}, 7, ""},
    };
    // In the last two cases the statuses combine to the highest: 3, 5 and 0 give 5, while 7, 5 and
    // 0 give 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(Run(c.args), c.status) << m_err.str();
        // An empty `err` is found at position 0 of any text, so the cases that leave it empty
        // check the status alone.
        EXPECT_NE(m_err.str().find(c.err), std::string::npos) << m_err.str();
    }
    // The earlier cases that name `good` are expected to end on their bad arguments, so this file
    // shows that the site ran after failing ones in the combined cases.
    EXPECT_EQ(HostFile("/a.htm"), "a");
}

// Raises SIGTERM as the first site's summary line is written: the signal comes just after that
// site's run ended, before the command returns.
class SignalAtSummary : public std::stringbuf {
  protected:
    // A string inserted into the stream arrives here in one call, so " up, " is recognised only if
    // the program writes it within a single piece of text.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (!m_raised &&
            std::string_view(text, std::size_t(count)).find(" up, ") != std::string_view::npos) {
            // The flag limits the object to one signal, so the summary of a later site does not
            // raise another.
            m_raised = true;
            // With a handler installed, raise returns after the handler has run, so the signal is
            // already noted when the summary reaches the buffer. Without a handler, SIGTERM would
            // end the test process itself.
            std::raise(SIGTERM);
        }
        return std::stringbuf::xsputn(text, count);
    }

  private:
    bool m_raised = false;
};

TEST_F(RunCommandTest, ASignalAfterARunEndedStopsOnlyTheSitesLeft) {
    fs::create_directories(m_server.Root() + "/a");
    fs::create_directories(m_server.Root() + "/b");
    const std::string first = Document("one", "/a");
    const std::string second = Document("two", "/b");
    WriteFile(m_work / "one/a.htm", "a");
    WriteFile(m_work / "two/b.htm", "b");
    // Replaces the fixture's Run because standard output has to pass through SignalAtSummary. The
    // buffer is new in each call, so each call can raise its own signal.
    const auto run = [&](const std::vector<std::string>& documents) {
        SignalAtSummary signalling;
        std::ostream out(&signalling);
        TerminalStreams streams{m_in, out, m_err, false, false};
        return RunSyncProgram(documents, streams);
    };
    // The summary said the run was done, and so does the status.
    EXPECT_EQ(run({first}), 0) << m_err.str();
    EXPECT_EQ(HostFile("/a/a.htm"), "a");
    // The second site never started: the run as a whole was stopped.
    EXPECT_EQ(run({first, second}), 4) << m_err.str();
    // In this call the first site has nothing left to upload, but its summary still contains " up,
    // " and so sets off the signal before the second site's turn.
    EXPECT_FALSE(fs::exists(m_server.Root() + "/b/b.htm"));
}

// A run that failed on its own (a name that is a folder here and a file on the host) keeps its
// status when a signal comes as it ends: the summary and the JSON line said 1.
TEST_F(RunCommandTest, ASignalAfterAFailedRunLeavesItsStatus) {
    const std::string document = Document("kinds", "");
    fs::create_directories(m_work / "kinds/zz");
    WriteFile(m_server.Root() + "/zz", "a file");
    SignalAtSummary signalling;
    std::ostream out(&signalling);
    TerminalStreams streams{m_in, out, m_err, false, false};
    EXPECT_EQ(RunSyncProgram({document}, streams), 1) << m_err.str();
}

TEST_F(RunCommandTest, QuestionWithoutATerminalEndsTheRunUnlessYes) {
    const std::string document = Document("site", "/new");
    WriteFile(m_work / "site/a.htm", "a");
    EXPECT_EQ(Run({document}), 1);
    EXPECT_NE(m_err.str().find("--yes"), std::string::npos) << m_err.str();
    // Nobody created /new on the host, and that is what raises the question. Without an answer the
    // run must leave the host as it was; with --yes it creates the folder and uploads into it.
    EXPECT_FALSE(fs::exists(m_server.Root() + "/new"));
    EXPECT_EQ(Run({"--yes", document}), 0) << m_err.str();
    EXPECT_EQ(HostFile("/new/a.htm"), "a");
}

// A loopback UDP port that takes time requests and never answers them.
class SilentTimeServer {
  public:
    // The socket stays open but is not read. A request is therefore accepted by the system and
    // simply goes unanswered, whereas a closed port could be reported to the sender at once.
    SilentTimeServer() : m_fd(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port in `address` is still 0, which makes the system choose a free one. getsockname
        // then reads back the number that Name reports.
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
    // `store` lives until the end of the test, so the settings are flushed here, before the first
    // run has to read them.
    store.Flush();
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/a.htm", "a");

    EXPECT_EQ(Run({document}), 1);
    EXPECT_NE(m_err.str().find("NTPｻｰﾊﾞに接続できませんでした。"), std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("--yes"), std::string::npos) << m_err.str();
    // The clock is dealt with before the logon, so a run that stops at this question has not
    // contacted the FTP server.
    EXPECT_EQ(m_server.CountCommands("USER"), 0) << "no logon without an answer";

    EXPECT_EQ(Run({"--yes", document}), 0) << m_err.str();
    EXPECT_EQ(HostFile("/a.htm"), "a");
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned. An empty optional means the variable was not set, which differs from
        // being set to an empty string.
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    // Restores the former value, or removes the variable if there was none, so a password or HOME
    // set in one block does not reach the next.
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    // Holds just the pointer, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(RunCommandTest, PasswordsForOneRunWithoutTheDocument) {
    const std::string document = Document("my-site", "", "", "-");
    EXPECT_EQ(Run({document}), 3);
    EXPECT_NE(m_err.str().find("--password-file"), std::string::npos) << m_err.str();
    {
        // The variable's suffix comes from the document's name: "my-site" becomes MY_SITE, in
        // capitals and with the hyphen turned into an underscore.
        ScopedEnv env("VELTRANE_PASSWORD_MY_SITE", m_server.Password());
        EXPECT_EQ(Run({document}), 0) << m_err.str();
    }
    {
        ScopedEnv env("VELTRANE_PASSWORD", m_server.Password());
        EXPECT_EQ(Run({document}), 0) << m_err.str();
    }
    // The file's first line wins even over the document's own (wrong) password.
    const std::string wrong = Document("wrong", "", "", m_server.WrongPassword());
    // The extra line would break the logon if the whole file were taken as the password.
    WriteFile(m_work / "pw.txt", m_server.Password() + "\nsecond line\n");
    EXPECT_EQ(Run({"--password-file=" + (m_work / "pw.txt"), wrong}), 0) << m_err.str();
    {
        TempDir home;
        ScopedEnv env("HOME", home.Path());
        // The entry for another machine comes first, so a reader that took the first login it met
        // would fail. The password is quoted, so the quotes have to be stripped too.
        WriteFile(home / ".netrc",
                  "machine elsewhere login x password y\nmachine 127.0.0.1 login " +
                      m_server.User() + " password \"" + m_server.Password() + "\"\n");
        EXPECT_EQ(Run({"-v", document}), 0) << m_err.str();
        EXPECT_EQ(m_err.str().find(m_server.Password()), std::string::npos);
        WriteFile(home / ".netrc", "machine 127.0.0.1 login " + m_server.User() + " password x\n");
        // Status 7 is a refused logon, which proves that the password from .netrc was sent. Had
        // the file been ignored, the run would have ended with 3 as at the start of the test.
        EXPECT_EQ(Run({document}), 7);
    }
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
    // old.htm exists on the host alone, so mirroring would delete it. The plan has to say so while
    // the file stays in place.
    EXPECT_NE(m_out.str().find("plan: delete /old.htm\n"), std::string::npos);
    EXPECT_NE(m_out.str().find("plan: assume time difference 0 "), std::string::npos);
    EXPECT_EQ(m_server.CountCommands("STOR") + m_server.CountCommands("DELE"), 0);
    EXPECT_FALSE(fs::exists(m_server.Root() + "/a.htm"));
    EXPECT_TRUE(fs::exists(m_server.Root() + "/old.htm"));
    // One entry means a.htm alone: the dry run left no probe or other file in the local folder
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_work / "site"), fs::directory_iterator()), 1);
}

// Each line of `text` parsed as one JSON object by Python's own parser and printed back with
// sorted keys and without "seconds" (which must be a number): a line that is no valid JSON
// fails the test.
std::vector<std::string> JsonLines(const std::string& text) {
    TempDir dir;
    WriteFile(dir / "lines.json", text);
    // "seconds" differs from run to run, so it is taken out before comparing. The default of 0
    // lets lines without that key pass, and ensure_ascii=False keeps characters outside ASCII
    // readable.
    WriteFile(dir / "check.py", "import json, sys\n"
                                "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                "    o = json.loads(line)\n"
                                "    assert isinstance(o.pop('seconds', 0), (int, float))\n"
                                "    print(json.dumps(o, sort_keys=True, ensure_ascii=False))\n");
    const std::string command =
        "python3 " + (dir / "check.py") + " " + (dir / "lines.json") + " > " + (dir / "out.txt");
    // A parse error or a failed assert ends Python with a non-zero status, which is how an invalid
    // line fails the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << text;
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(dir / "out.txt"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(RunCommandTest, JsonLinesForThePlanAndTheResult) {
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/a.htm", "abc");
    WriteFile(m_server.Root() + "/old.htm", "old");
    const std::string site = "\"site\": \"" + document + "\"";
    ASSERT_EQ(Run({"--dry-run", "--json", document}), 0) << m_err.str();
    // JsonLines sorts the keys, so the expected text lists them alphabetically, and a new field
    // must go in at its sorted place. The plan counts 3 bytes for "abc", while the closing result
    // has zeros because nothing was moved.
    EXPECT_EQ(
        JsonLines(m_out.str()),
        (std::vector<std::string>{
            "{\"action\": \"upload\", \"bytes\": 3, \"path\": \"" + (m_work / "site/a.htm") +
                "\", \"side\": \"host\", " + site + ", \"target\": \"/a.htm\"}",
            "{\"action\": \"delete\", \"path\": \"/old.htm\", \"side\": \"host\", " + site + "}",
            "{\"bytes\": 0, \"deleted\": 0, \"downloaded\": 0, \"dryRun\": true, "
            "\"foldersCreated\": 0, \"renamed\": 0, \"result\": \"done\", " +
                site + ", \"status\": 0, \"uploaded\": 0}"}))
        << m_out.str();

    // -q silences the ordinary output but not the JSON. A real run prints a single result line
    // without plan lines, here with one upload of 3 bytes and one deletion.
    ASSERT_EQ(Run({"--json", "-q", document}), 0) << m_err.str();
    EXPECT_EQ(JsonLines(m_out.str()),
              (std::vector<std::string>{"{\"bytes\": 3, \"deleted\": 1, \"downloaded\": 0, "
                                        "\"dryRun\": false, \"foldersCreated\": 0, \"renamed\": 0, "
                                        "\"result\": \"done\", " +
                                        site + ", \"status\": 0, \"uploaded\": 1}"}))
        << m_out.str();
    EXPECT_EQ(m_err.str(), "");

    ASSERT_EQ(Run({"--json", m_work / "missing.vlt"}), 5);
    // A document that cannot be opened still yields one line, so a reader of the JSON gets a
    // record for it.
    EXPECT_EQ(JsonLines(m_out.str()).size(), 1u);
}

TEST_F(RunCommandTest, MaxDeleteRefusesALargeDeletionBeforeAnythingChanges) {
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/new.htm", "n");
    for (const char* name : {"/a.htm", "/b.htm", "/dir/c.htm", "/dir/d.htm"})
        WriteFile(m_server.Root() + name, "x");
    // The host has four surplus files, but /dir counts as one item together with its contents:
    // a.htm, b.htm and dir make 3, which is over the limit of 1.
    EXPECT_EQ(Run({"--max-delete", "1", document}), 1);
    EXPECT_NE(m_err.str().find("would delete 3 files or folders, more than --max-delete 1; "
                               "nothing was changed"),
              std::string::npos)
        << m_err.str();
    for (const char* verb : {"STOR", "DELE", "RMD"})
        EXPECT_EQ(m_server.CountCommands(verb), 0) << verb;
    EXPECT_TRUE(fs::exists(m_server.Root() + "/dir/d.htm"));

    // The limit is inclusive: exactly 3 deletions are allowed with --max-delete=3.
    EXPECT_EQ(Run({"--max-delete=3", document}), 0) << m_err.str();
    EXPECT_FALSE(fs::exists(m_server.Root() + "/a.htm"));
    EXPECT_FALSE(fs::exists(m_server.Root() + "/dir"));
    EXPECT_EQ(HostFile("/new.htm"), "n");
}

// --parallel sets this run's connections; without it the site's stored setting counts.
TEST_F(RunCommandTest, ParallelChoosesTheConnectionsOfOneRun) {
    const std::string document = Document("site", "");
    for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm"})
        WriteFile(m_work / ("site/" + std::string(name)), name);
    EXPECT_EQ(Run({"--parallel", "3", document}), 0) << m_err.str();
    // Each connection logs on once, so the number of USER commands is the number of connections.
    EXPECT_EQ(m_server.CountCommands("USER"), 3);
    EXPECT_EQ(HostFile("/d.htm"), "d.htm");
    // Each file holds its own five-character name, so four files make 20 bytes.
    EXPECT_NE(m_out.str().find(": 4 up, 0 down, 0 deleted, 20 bytes, "), std::string::npos)
        << m_out.str();

    WriteFile(m_work / "site/e.htm", "e");
    m_server.ClearCommands();
    EXPECT_EQ(Run({"--parallel", "1", document}), 0) << m_err.str();
    EXPECT_EQ(m_server.CountCommands("USER"), 1);
    EXPECT_EQ(HostFile("/e.htm"), "e");
}

TEST_F(RunCommandTest, NoDeleteAndExcludeForOneRun) {
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/a.htm", "a");
    WriteFile(m_work / "site/draft.HTM", "d");
    WriteFile(m_work / "site/notes.txt", "t");
    WriteFile(m_server.Root() + "/old.htm", "old");
    // The patterns differ in case from the file names, so this also checks that matching ignores
    // case. The option is given twice in its two spellings, and both patterns must apply.
    ASSERT_EQ(Run({"--no-delete", "--exclude", "draft*.htm", "--exclude=*.TXT", document}), 0)
        << m_err.str();
    EXPECT_EQ(HostFile("/a.htm"), "a");
    EXPECT_FALSE(fs::exists(m_server.Root() + "/draft.HTM"));
    EXPECT_FALSE(fs::exists(m_server.Root() + "/notes.txt"));
    EXPECT_TRUE(fs::exists(m_server.Root() + "/old.htm"));
    // The document itself is unchanged: the next run deletes and uploads as it says.
    ASSERT_EQ(Run({document}), 0) << m_err.str();
    EXPECT_FALSE(fs::exists(m_server.Root() + "/old.htm"));
    EXPECT_EQ(HostFile("/notes.txt"), "t");
}

TEST_F(RunCommandTest, LogFileTakesACopyOfTheTransferLog) {
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/a.htm", "a");
    const std::string copy = m_work / "copy.log";
    ASSERT_EQ(Run({"--log-file", copy, document}), 0) << m_err.str();
    const std::string once = ReadFile(copy);
    EXPECT_NE(once.find("a.htm"), std::string::npos) << once;
    // With the daily log on as well, the copy gets only this run's part of it.
    SettingsStore().WriteInt("SyncProp", "EnableLoging", 1);
    WriteFile(m_work / "site/b.htm", "b");
    ASSERT_EQ(Run({"--log-file", copy, document}), 0) << m_err.str();
    const std::string twice = ReadFile(copy);
    // rfind with position 0 can match just at the start, so this checks that the second run
    // appended to the copy instead of replacing it.
    EXPECT_EQ(twice.rfind(once, 0), 0u);
    EXPECT_NE(twice.find("b.htm", once.size()), std::string::npos) << twice;
    // a.htm did not change between the runs, so its name in the added part would mean that earlier
    // log text had been copied again.
    EXPECT_EQ(twice.find("a.htm", once.size()), std::string::npos) << twice;
    EXPECT_EQ(Run({"--log-file", m_work / "no/such/folder.log", document}), 5);
}

} // namespace

namespace {

// A site on a TLS server whose certificate no CA signed: refused with exit status 3 and the
// fingerprint printed, run with that fingerprint, and trusted from then on.
TEST(RunCommandTls, UntrustedCertificateEndsWithStatusThreeUntilItsFingerprintIsGiven) {
    ScopedSettingsFile settings;
    SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
    TlsFtpTestServer server({.selfSigned = true});
    // Skips instead of failing, so a machine where the TLS server cannot start does not break the
    // suite.
    if (!server.Started())
        GTEST_SKIP() << server.Error();
    TempDir work;
    CSyncFtpSite site;
    server.Configure(site);
    site.Mirror().localFolder = work / "local";
    // The uploaded file is looked for directly under Root(), so that folder is what the server
    // presents as /site.
    site.Mirror().hostFolder = "/site";
    site.Mirror().timeDifference = "+0.0";
    WriteFile(work / "local/index.htm", "home");
    SiteDocumentFields fields;
    std::vector<std::string> messages;
    const std::string document = work / "tls.vlt";
    ASSERT_TRUE(SaveSiteDocument(document, site.Record(), fields, messages));
    const std::string fingerprint = TestCertificates::Fingerprint(server.CertificateFile());

    std::istringstream in;
    std::ostringstream out, err;
    const auto run = [&](std::vector<std::string> args) {
        out.str("");
        err.str("");
        TerminalStreams streams{in, out, err, false, false};
        return RunSyncProgram(args, streams);
    };
    // --yes answers ordinary questions but must not accept an unknown certificate.
    EXPECT_EQ(run({"--yes", document}), 3) << err.str();
    EXPECT_NE(err.str().find("--trust-fingerprint " + fingerprint), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("self-signed certificate"), std::string::npos);
    EXPECT_FALSE(fs::exists(server.Root() + "/index.htm")) << err.str() << out.str();

    // A malformed fingerprint is a usage error (2), distinct from the refused certificate (3).
    EXPECT_EQ(run({"--trust-fingerprint", "SHA256:abc", document}), 2);
    EXPECT_EQ(run({"--trust-fingerprint", fingerprint, document}), 0) << err.str() << out.str();
    EXPECT_EQ(ReadFile(server.Root() + "/index.htm"), "home");
    // Succeeds without the option because the run before stored the trust, so the order of these
    // runs matters.
    EXPECT_EQ(run({document}), 0) << err.str();

    EXPECT_EQ(run({"--show", document}), 0);
    EXPECT_NE(out.str().find("\"transport\": \"FTPS (explicit TLS)\""), std::string::npos)
        << out.str();
}

} // namespace

namespace {

// veltrane-sync on a site of a loopback sshd.
class RunCommandSftp : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (!m_server.Started())
            GTEST_SKIP() << m_server.Error();
        SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
        m_server.Configure(m_site);
        m_site.Mirror().localFolder = m_work / "local";
        // The SFTP session works with the machine's real paths, so the host folder is the full
        // path of the server's root, unlike the FTP tests with their short paths such as "/a".
        m_site.Mirror().hostFolder = m_server.Root();
        m_site.Mirror().timeDifference = "+0.0";
    }

    // Kept apart from SetUp so that a test can change m_site first; changes made after Save do not
    // reach the document.
    void Save() {
        SiteDocumentFields fields;
        std::vector<std::string> messages;
        ASSERT_TRUE(SaveSiteDocument(m_document, m_site.Record(), fields, messages));
    }

    int Run(std::vector<std::string> args) {
        m_out.str("");
        m_err.str("");
        TerminalStreams streams{m_in, m_out, m_err, false, false};
        return RunSyncProgram(args, streams);
    }

    ScopedSettingsFile m_settings;
    SshTestServer m_server;
    TempDir m_work;
    CSyncFtpSite m_site;
    // Built from m_work, so it must stay declared after it.
    const std::string m_document = m_work / "sftp.vlt";
    std::istringstream m_in;
    std::ostringstream m_out, m_err;
};

TEST_F(RunCommandSftp, UnknownHostKeyEndsWithStatusThreeUntilItIsAccepted) {
    WriteFile(m_work / "local/index.htm", "home");
    Save();
    const std::string key = m_server.HostKeyFingerprint();
    EXPECT_EQ(Run({"--yes", m_document}), 3) << m_err.str();
    EXPECT_NE(m_err.str().find("--accept-host-key " + key), std::string::npos) << m_err.str();
    // The right key under the wrong option does not help: --trust-fingerprint does not accept an
    // SSH host key, and the status remains 3.
    EXPECT_EQ(Run({"--trust-fingerprint", key, m_document}), 3);
    EXPECT_EQ(Run({"--accept-host-key", key, m_document}), 0) << m_err.str() << m_out.str();
    EXPECT_EQ(ReadFile(m_server.Root() + "/index.htm"), "home");
    // No option this time: the key accepted by the previous run is remembered.
    EXPECT_EQ(Run({m_document}), 0) << m_err.str();
}

// Several SFTP sessions without the cache: the extra ones move files and read listings ahead.
TEST_F(RunCommandSftp, ThreeSessionsWithoutTheCacheMirrorANestedTree) {
    m_site.m_bCacheHostListings = 0;
    // Each file contains its own relative path, so a file uploaded to the wrong place would show
    // up by its content.
    for (const char* path : {"index.htm", "a/x.htm", "a/b/y.htm", "a/b/c/z.htm", "d/w.htm"})
        WriteFile(m_work / ("local/" + std::string(path)), path);
    Save();
    const std::vector<std::string> run{
        "--yes", "--parallel", "3", "--accept-host-key", m_server.HostKeyFingerprint(), m_document};
    ASSERT_EQ(Run(run), 0) << m_err.str();
    // The second run has to handle three changes at different depths: a file gone locally, a new
    // one three folders down, and a folder that exists on the host alone.
    fs::remove(m_work / "local/d/w.htm");
    WriteFile(m_work / "local/a/b/c/new.htm", "new");
    WriteFile(m_server.Root() + "/a/old/q.htm", "host only");
    ASSERT_EQ(Run(run), 0) << m_err.str();
    EXPECT_EQ(ReadFile(m_server.Root() + "/a/b/c/new.htm"), "new");
    EXPECT_EQ(ReadFile(m_server.Root() + "/a/b/y.htm"), "a/b/y.htm");
    EXPECT_FALSE(fs::exists(m_server.Root() + "/d/w.htm"));
    EXPECT_FALSE(fs::exists(m_server.Root() + "/a/old"));
}

// The same fixture with a server set up to refuse uploads with 452, the FTP reply for insufficient
// storage.
class RunCommandHostFull : public RunCommandTest {
  protected:
    RunCommandHostFull() : RunCommandTest(FtpTestServer::Options().Stor452()) {}
};

// The reason a file failed reaches stderr whichever connection it failed on.
TEST_F(RunCommandHostFull, AFailureOnAnExtraConnectionShowsTheServersReason) {
    const std::string document = Document("site", "");
    WriteFile(m_work / "site/a.htm", "a");
    for (const char* connections : {"1", "2"}) {
        SCOPED_TRACE(std::string("--parallel ") + connections);
        EXPECT_EQ(Run({"--parallel", connections, document}), 1);
        EXPECT_NE(m_err.str().find("452"), std::string::npos) << m_err.str();
    }
}

// The summary counts the bytes of the files that landed, each once: a refused upload none,
// however many connections tried.
TEST_F(RunCommandHostFull, RefusedUploadsCountNoBytes) {
    // Must be set before Document, which copies it into the site. It lets the run go on past a
    // refused file, so all three are tried and the summary is still written.
    m_ignoreTransferErrors = 1;
    const std::string document = Document("site", "");
    for (const char* name : {"a.htm", "b.htm", "c.htm"})
        WriteFile(m_work / ("site/" + std::string(name)), name);
    for (const char* parallel : {"1", "2"}) {
        SCOPED_TRACE(parallel);
        // Ignored transfer errors still show in the status, and the test leaves open which
        // non-zero value it is.
        EXPECT_NE(Run({"--parallel", parallel, document}), 0);
        EXPECT_NE(m_out.str().find(": 0 up, 0 down, 0 deleted, 0 bytes, "), std::string::npos)
            << m_out.str();
    }
}

} // namespace
