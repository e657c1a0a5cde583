#pragma once

#include "support/temp_dir.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A real FTP server (pyftpdlib) on 127.0.0.1 for one test: it starts in the constructor on a
// port the system picks, serves the folder Root() to User()/Password() with every permission
// (SITE CHMOD and MFMT included), and is killed in the destructor. Every command it received is
// in its command log, so a test can check what was sent:
//
//     FtpTestServer server;                         // or FtpTestServer server({.noMlsd = true});
//     WriteFile(server.Root() + "/a.txt", "abc");
//     CFtp ftp;
//     server.Configure(ftp);                        // host, port, user, password, passive
//     ASSERT_TRUE(ftp.Logon());
//     ...
//     EXPECT_EQ(server.CountCommands("MLSD"), 1);
//
// When the server cannot start, Started() is false and Error() tells why (the test should
// fail with it: ASSERT_TRUE(server.Started()) << server.Error()).
class CFtp;

class FtpTestServer {
  public:
    struct Options {
        bool noMlsd = false;       // no MLSD/MLST in FEAT or as commands: clients must LIST
        bool dropListings = false; // every listing's data connection is closed, reply 426
        int closeAfter = 0;        // > 0: the control connection closes at command N+1
        std::string closeOn;       // e.g. "CWD": the connection closes when it arrives after login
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

  private:
    void Start(const Options& options);

    TempDir m_root;
    TempDir m_work;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_error;
};
