/*
 * Starts veltrane-sync with a bare environment, either with its output captured or on a
 * pseudo-terminal, and checks output, exit status and what reached a test FTP server. SetUp writes
 * a settings file, a site of three pages, its document and a password file. CronEnvironment points
 * the program to those settings, and RunOnTerminal adds a terminal type to the same environment.
 */
#include "cli/run_program.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

// The program as cron, a script and a person at a terminal start it.
class UnattendedRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Started()) << m_server.Error();
        WriteFile(m_settings, "[SyncProp]\nEnableLoging=0\n");
        CSyncFtpSite site;
        m_server.Configure(site);
        // The document must hold no password, so that a run depends on --password-file and the run
        // without it can fail.
        site.Connection().password.clear();
        site.Mirror().localFolder = m_work / "site";
        site.Mirror().timeDifference = "+0.0";
        for (int i = 0; i < 3; ++i)
            WriteFile(m_work / ("site/page" + std::to_string(i) + ".htm"), std::string(5000, 'x'));
        SiteDocumentFields fields;
        std::vector<std::string> messages;
        ASSERT_TRUE(SaveSiteDocument(m_document, site.Record(), fields, messages));
        WriteFile(m_work / "pw", m_server.Password() + "\n");
    }

    // A cron job's environment: nothing from this process, no terminal, stdin /dev/null.
    std::vector<std::string> CronEnvironment() const {
        return {"HOME=" + m_work.Path(), "PATH=/usr/bin:/bin", "LOGNAME=cron",
                "VELTRANE_SETTINGS=" + m_settings};
    }

    // Runs the program on a pseudo-terminal and returns all it wrote there.
    std::string RunOnTerminal(const std::vector<std::string>& args, int& status) const {
        const std::string program = std::string(VELTRANE_PROGRAM_DIR) + "/veltrane-sync";
        std::vector<std::string> env = CronEnvironment();
        env.push_back("TERM=xterm");
        int master = -1;
        winsize size{};
        size.ws_col = 200;
        size.ws_row = 24;
        const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (const std::string& entry : env)
                envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
            execve(program.c_str(), argv.data(), envp.data());
            // Reached only if execve fails; _exit leaves without running the exit handlers and
            // stream flushes copied from the test process.
            _exit(127);
        }
        std::string text;
        char buffer[4096];
        // Reads until the child's end closes, which Linux reports as an error and not as 0, hence
        // the > 0. Waiting for the child first could hang: with the terminal's buffer full it
        // would block in a write and never exit.
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(master);
        int wait = 0;
        waitpid(pid, &wait, 0);
        // A child ended by a signal has no exit status and gives -1, which cannot pass for the
        // expected 0.
        status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        return text;
    }

    FtpTestServer m_server;
    TempDir m_work;
    // Built from m_work, so it must be declared after it: members are initialised in declaration
    // order.
    const std::string m_settings = m_work / "settings.conf";
    const std::string m_document = m_work / "www.vlt";
};

TEST_F(UnattendedRun, CronRunPrintsNothingWithQuietAndExitsZero) {
    const ProgramResult run = RunProgram(
        "veltrane-sync", {"-q", "--password-file", m_work / "pw", m_document}, CronEnvironment());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(m_server.Root() + "/page2.htm").size(), 5000u);

    // Without a password source a cron run says why and ends before the server is asked.
    m_server.ClearCommands();
    const ProgramResult none = RunProgram("veltrane-sync", {"-q", m_document}, CronEnvironment());
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_NE(none.err.find("--password-file"), std::string::npos) << none.err;
    // ClearCommands dropped the first run's logon, so the count covers only the run without a
    // password.
    EXPECT_EQ(m_server.CountCommands("USER"), 0);
}

TEST_F(UnattendedRun, ProgressOnlyOnATerminal) {
    int status = -1;
    const std::string shown = RunOnTerminal({"--password-file", m_work / "pw", m_document}, status);
    EXPECT_EQ(status, 0) << shown;
    // The site caches its listings, so a preview gave the planned totals.
    EXPECT_NE(shown.find("\r\x1b[K[3/3 files, 14.6 KB/14.6 KB, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(">>> page0.htm"), std::string::npos) << shown;
    // Three pages of 5000 bytes make 15000, which the progress line shows as 15000 / 1024 = 14.6
    // KB.
    EXPECT_NE(shown.find("www.vlt: 3 up, 0 down, 0 deleted, 15000 bytes, "), std::string::npos);

    // The only file the host lacks by now, so the second run sends 1 file and 5000 bytes.
    WriteFile(m_work / "site/page3.htm", std::string(5000, 'y'));
    const ProgramResult piped = RunProgram(
        "veltrane-sync", {"--password-file", m_work / "pw", m_document}, CronEnvironment());
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out.find('\r'), std::string::npos);
    EXPECT_NE(piped.out.find("www.vlt: 1 up, 0 down, 0 deleted, 5000 bytes, "), std::string::npos)
        << piped.out;
}

} // namespace
