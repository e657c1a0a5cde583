#pragma once

#include "ftp/ftp.h"
#include "ftp/prompter.h"
#include "ftp/session_output.h"
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// A real FTP server (pyftpdlib) on 127.0.0.1 for one test: it starts in the constructor on a
// port the system picks, serves the folder Root() to User()/Password() with every permission
// (SITE CHMOD and MFMT included), and is killed in the destructor. Every command it received is
// in its command log, so a test can check what was sent:
//
//     FtpTestServer server;                         // or server(FtpTestServer::Options().NoMlsd())
//     WriteFile(server.Root() + "/a.txt", "abc");
//     CFtp ftp;
//     server.Configure(ftp);                        // host, port, user, password, passive
//     ASSERT_TRUE(ftp.Logon());
//     ...
//     EXPECT_EQ(server.CountCommands("MLSD"), 1);
//
// When the server cannot start, Started() is false and Error() tells why (the test should
// fail with it: ASSERT_TRUE(server.Started()) << server.Error()).

class FtpTestServer {
  public:
    // FtpTestServer server(FtpTestServer::Options().NoMlsd().CloseOn("CWD"));
    struct Options {
        bool noMlsd = false;            // no MLSD/MLST in FEAT or as commands: clients must LIST
        bool dropListings = false;      // every listing's data connection is closed, reply 426
        bool cp932 = false;             // names travel in code page 932; FEAT offers no UTF8
        bool refuseListOptions = false; // "LIST -a" is answered 501
        bool hideDotFiles = false;      // a LIST without -a leaves out dot-files
        bool emptyList550 = false;      // an empty folder's LIST: "550 No files found."
        bool mlsd550 = false; // MLSD of an empty folder and of a missing one: 550 (proftpd's way)
        bool logon421 = false;          // USER is answered "421 Too many connections"
        bool stor452 = false;           // every upload's data arrives, then "452 ..."
        int closeAfter = 0;             // > 0: the control connection closes at command N+1
        int maxConnections = 0; // > 0: connections past N at once are greeted "421 Too many ..."
        const char* hangOn = nullptr; // e.g. "CWD": never answered after login (time-outs)
        std::string closeOn; // e.g. "CWD": the connection closes when it arrives after login
        std::string closeAfterReply = {}; // the connection closes once, soon after this reply
        // The canned-listing server instead: folders listed with SetListing answer with that
        // text (only noMlsd applies besides).
        bool cannedListings = false;
        // Faults of fault_ftp_server.py, e.g. "cut:STOR:4096:226" (its header tells them all).
        std::vector<std::string> faults = {};

        Options& NoMlsd() { return noMlsd = true, *this; }
        Options& DropListings() { return dropListings = true, *this; }
        Options& Cp932() { return cp932 = true, *this; }
        Options& RefuseListOptions() { return refuseListOptions = true, *this; }
        Options& HideDotFiles() { return hideDotFiles = true, *this; }
        Options& EmptyList550() { return emptyList550 = true, *this; }
        Options& Mlsd550() { return mlsd550 = true, *this; }
        Options& Logon421() { return logon421 = true, *this; }
        Options& Stor452() { return stor452 = true, *this; }
        Options& CloseAfter(int commands) { return closeAfter = commands, *this; }
        Options& MaxConnections(int count) { return maxConnections = count, *this; }
        Options& CloseOn(const std::string& verb) { return closeOn = verb, *this; }
        Options& CloseAfterReply(const std::string& verb) { return closeAfterReply = verb, *this; }
        Options& HangOn(const char* verb) { return hangOn = verb, *this; }
        Options& CannedListings() { return cannedListings = true, *this; }
        Options& Fault(const std::string& spec) { return faults.push_back(spec), *this; }
    };

    FtpTestServer();
    explicit FtpTestServer(const Options& options);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool Started() const { return m_port != 0; }
    const std::string& Error() const { return m_error; }
    int Port() const { return m_port; }
    const std::string& Root() const { return m_root.Path(); }
    std::string User() const { return "tester"; }
    std::string Password() const { return "s3cret pass"; }
    // A password the server refuses for User().
    std::string WrongPassword() const { return "not-the-password"; }

    // Points the session at this server with the right password, passive mode, short time-outs.
    void Configure(CFtp& ftp) const;

    // The commands received so far, as sent ("CWD /a b"), with the password shown as "PASS ****".
    std::vector<std::string> Commands() const;
    // How many received commands have this verb ("MLSD", "LIST", "STOR"; case-insensitive).
    int CountCommands(const std::string& verb) const;
    // Forgets the commands received so far.
    void ClearCommands() const;

    // With CannedListings: the LIST or MLSD reply for the folder `ftpFolder` ("/www") from now
    // on, byte for byte. "#repeat N\n" followed by one line sends that line N times.
    void SetListing(const std::string& ftpFolder, const std::string& reply) const;

  private:
    void Start(const Options& options);

    TempDir m_root;
    TempDir m_work;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_error;
};

// A loopback port that accepts every connection and never answers: an unresponsive server, or
// a proxy whose request line a test checks. Connections stay open until it is destroyed.
class SilentListener {
  public:
    struct Connection {
        std::chrono::steady_clock::time_point accepted;
        std::string firstLine; // what the client sent up to its first line end, if anything
    };

    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int Port() const { return m_port; }
    std::vector<Connection> Connections() const;

  private:
    void Serve();

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Connection> m_connections;
    std::thread m_thread;
};

// A SessionOutput that keeps everything it is given, for checking log lines and progress.
class RecordingOutput : public SessionOutput {
  public:
    int LineCount() const override { return static_cast<int>(lines.size()); }
    void RemoveFirstLine() override { lines.erase(lines.begin()); }
    void AppendLine(const std::string& line) override { lines.push_back(line); }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetRateText(const std::string& text) override { rates.push_back(text); }
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }

    // True when some line equals `line`.
    bool HasLine(const std::string& line) const;

    std::vector<std::string> lines, rates, captions;
    std::vector<int> progress;
};

// A Prompter that answers from a script: messages from `answers` (AnswerNo once it is empty),
// the password dialog with `password` (Cancel when cancelPassword). It records what it was
// asked.
class ScriptedPrompter : public Prompter {
  public:
    Answer Message(const std::string& text, Icon icon, Buttons buttons) override;
    bool AskPassword(const std::string& title, const std::string& prompt,
                     std::string& typed) override;
    Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) override;

    std::deque<Answer> answers;
    bool cancelPassword = false;
    std::string password;
    std::vector<std::string> asked; // message texts and password prompts, in order
};

// A test with a started server and a session pointed at it, with a recording output and a
// scripted prompter attached (not yet logged on). Derive with options for a misbehaving server.
class FtpServerTest : public ::testing::Test {
  protected:
    FtpServerTest() = default;
    explicit FtpServerTest(const FtpTestServer::Options& options) : server(options) {}

    void SetUp() override {
        ASSERT_TRUE(server.Started()) << server.Error();
        server.Configure(ftp);
        ftp.SetOutput(&output);
        ftp.SetPrompter(&prompter);
    }

    FtpTestServer server;
    RecordingOutput output;
    ScriptedPrompter prompter;
    CFtp ftp;
};
