/*
 * Runs the --list command inside the test process against a loopback FTP server and reads its
 * output from string streams. Each test saves a site document that points at the server, passes
 * its path to Run and checks the exit status, the JSON lines and the messages.
 */
#include "cli/sync_command.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/ftp_server.h"

#include <ctime>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <utime.h>

namespace {

class ListCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.Started()) << server.Error();
        WriteFile(server.Root() + "/www/a b.html", "<p>");
        WriteFile(server.Root() + "/www/old.txt", "12345");
        mkdir((server.Root() + "/www/img").c_str(), 0755);
        std::tm old{};
        // tm counts years from 1900 and months from 0, so this is 4 March 2019, 12:00. timegm
        // reads the fields as UTC whatever the machine's time zone.
        old.tm_year = 2019 - 1900;
        old.tm_mon = 2;
        old.tm_mday = 4;
        old.tm_hour = 12;
        // MLSD lists UTC fields, which are shown as they are listed.
        const std::time_t when = timegm(&old);
        const utimbuf times{when, when};
        utime((server.Root() + "/www/old.txt").c_str(), &times);
    }

    // Saves a site and returns its path. Configure comes first, so that the password and folder
    // given here have the last word.
    std::string SaveSite(const std::string& hostFolder, const std::string& password) {
        CSyncFtpSite site;
        server.Configure(site);
        site.Connection().password = password;
        site.Mirror().hostFolder = hostFolder;
        SiteDocumentFields doc;
        std::vector<std::string> messages;
        const std::string path = dir / "site.vlt";
        EXPECT_TRUE(SaveSiteDocument(path, site.Record(), doc, messages));
        return path;
    }

    // Both output streams keep growing from one run to the next; a test with several runs must
    // empty them itself.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "--list");
        TerminalStreams streams{in, out, err, false, false};
        return RunSyncProgram(args, streams);
    }

    FtpTestServer server;
    TempDir dir;
    std::istringstream in;
    std::ostringstream out, err;
};

// A newline at the very end adds no empty line, so the count equals the number of entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(ListCommand, PrintsTheSiteFolderAsJsonLines) {
    ASSERT_EQ(Run({SaveSite("www", server.Password())}), 0) << err.str();
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u) << out.str();
    // The folder comes before the files, though "a b.html" sorts ahead of "img". The new entries
    // have the current time, so only the parts around it are compared.
    EXPECT_EQ(lines[0].rfind("{\"name\":\"img\",", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\"isDirectory\":true}"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"name\":\"a b.html\",\"size\":3,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "{\"name\":\"old.txt\",\"size\":5,\"lastWrite\":\"2019-03-04T12:00:00\","
                        "\"attributes\":\"\",\"isDirectory\":false}");
    EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(ListCommand, HostPathArgumentWinsAndVerboseLogsToErr) {
    // The saved folder does not exist, so status 0 shows that the argument replaced it. An empty
    // folder prints nothing at all.
    ASSERT_EQ(Run({SaveSite("nowhere", server.Password()), "/www/img", "-v"}), 0) << err.str();
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("ﾛｸﾞｵﾝ成功"), std::string::npos) << err.str();
    // The verbose log shows the logon but must not contain the password.
    EXPECT_EQ(err.str().find(server.Password()), std::string::npos);
}

TEST_F(ListCommand, FailuresExitOneWithTheReason) {
    // The statuses tell the failures apart: 7 for a refused logon, 1 for a folder that cannot be
    // entered, 5 for an unreadable document and 2 for a missing one.
    EXPECT_EQ(Run({SaveSite("", server.WrongPassword())}), 7);
    EXPECT_NE(err.str().find("ERR(12003)>530"), std::string::npos) << err.str();
    // Emptied so that the next check cannot match a message of the run before.
    err.str("");
    EXPECT_EQ(Run({SaveSite("missing", server.Password())}), 1);
    EXPECT_NE(err.str().find("cannot change to missing"), std::string::npos) << err.str();
    err.str("");
    EXPECT_EQ(Run({dir / "none.vlt"}), 5);
    EXPECT_FALSE(err.str().empty());
    EXPECT_EQ(Run({}), 2);
    // Standard output was never emptied, so this covers all four runs.
    EXPECT_TRUE(out.str().empty());
}

} // namespace
