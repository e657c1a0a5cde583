#include "ftp/ftp.h"
#include "ftp/transfer_progress.h"
#include "support/ftp_server.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace {

// The size is also the seed, so a given size yields the same bytes on each run and a failure can
// be repeated. The cast keeps the low eight bits of each number, so zero bytes, CR and LF can turn
// up, which a text conversion would spoil.
std::string RandomBytes(std::size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Directory iteration has no fixed order, hence the sort before names are compared. Only the top
// level of the server's root is read.
std::vector<std::string> HostNames(const FtpTestServer& server) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(server.Root()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Any failure of stat counts as absent, a missing parent folder included.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class FtpTransfer : public FtpServerTest {
  protected:
    // The base has to set up its side first, since the logon uses it. A failed assertion here
    // keeps the test body from running, so the tests may take a logged-on client for granted.
    void SetUp() override {
        FtpServerTest::SetUp();
        ASSERT_TRUE(ftp.Logon());
    }

    TempDir local;
};

TEST_F(FtpTransfer, FilesRoundTripByteForByte) {
    // Nothing, 2048 bytes and 3 MiB (3 << 20 = 3145728). The names hold a space, as in "f
    // 2048.bin", so quoting or splitting of paths would show as well.
    for (const std::size_t size : {std::size_t{0}, std::size_t{2048}, std::size_t{3 << 20}}) {
        const std::string bytes = RandomBytes(size);
        const std::string name = "f " + std::to_string(size) + ".bin";
        WriteFile(local / name, bytes);
        ASSERT_TRUE(ftp.CopyToHost("/" + name, local / name)) << size;
        EXPECT_EQ(ReadFile(server.Root() + "/" + name), bytes) << size;
        ASSERT_TRUE(
            ftp.CopyToLocal("/" + name, local / ("back " + name), static_cast<std::int64_t>(size)))
            << size;
        EXPECT_EQ(ReadFile(local / ("back " + name)), bytes) << size;
    }
    // Three sizes up and down make six transfers, all on the fixture's one logon.
    EXPECT_EQ(server.CountCommands("USER"), 1);
    EXPECT_TRUE(ftp.m_strCaption.empty());
    EXPECT_EQ(ftp.m_nRate, 0);
    EXPECT_EQ(output.rates.back(), "0 B/秒");
}

// What stood at the local path before, whatever it was, leaves none of its bytes behind.
TEST_F(FtpTransfer, ADownloadReplacesWhatItsTargetHeld) {
    const std::string bytes = RandomBytes(3000);
    WriteFile(server.Root() + "/page.bin", bytes);
    // The old content is empty, shorter and longer than the 3000 new bytes. Only the longest shows
    // whether the target is cut: without that, 97000 of its x's would follow the page.
    for (const std::size_t before : {std::size_t{0}, std::size_t{10}, std::size_t{100000}}) {
        const std::string target = local / ("target " + std::to_string(before));
        WriteFile(target, std::string(before, 'x'));
        ASSERT_TRUE(ftp.CopyToLocal("/page.bin", target, 3000)) << before;
        EXPECT_EQ(ReadFile(target), bytes) << before;
    }
}

// A file of exactly two blocks: two full reads and an empty one end it.
TEST_F(FtpTransfer, ProgressMovesPerBlockAndResetsAtTheEnd) {
    WriteFile(local / "two.bin", RandomBytes(2 * kTransferBlock));
    output.progress.clear();
    ASSERT_TRUE(ftp.CopyToHost("two.bin", local / "two.bin"));
    // 0 at the start, 50 and 100 after the two blocks, 100 again for the empty read, then 0 as the
    // reset.
    EXPECT_EQ(output.progress, (std::vector<int>{0, 50, 100, 100, 0}));
    EXPECT_EQ(output.captions, (std::vector<std::string>{">>> two.bin", ""}));
    EXPECT_TRUE(output.HasLine(local / "two.bin" + " をﾎｽﾄへｺﾋﾟｰ"));

    WriteFile(local / "empty", "");
    output.progress.clear();
    ASSERT_TRUE(ftp.CopyToHost("empty", local / "empty"));
    // A size of zero gives no percentage to work out, so the start, the single empty read and the
    // reset all report 0.
    EXPECT_EQ(output.progress, (std::vector<int>{0, 0, 0}));

    output.progress.clear();
    output.captions.clear();
    std::ostringstream memory;
    // With -1 for the size there is no total to measure against, so progress must stay at 0 for
    // the whole download even though two blocks arrive.
    ASSERT_TRUE(ftp.GetFile("two.bin", memory, -1));
    EXPECT_EQ(memory.str().size(), 2 * kTransferBlock);
    for (const int percent : output.progress)
        EXPECT_EQ(percent, 0);
    EXPECT_EQ(output.captions.front(), "<<< * データ転送中 *");
}

TEST_F(FtpTransfer, StreamsGoBothWays) {
    std::istringstream source("probe contents");
    ASSERT_TRUE(ftp.PutFile("/probe.txt", source));
    std::ostringstream destination;
    ASSERT_TRUE(ftp.GetFile("/probe.txt", destination));
    EXPECT_EQ(destination.str(), "probe contents");
    // The logon message is still the last line, so the two stream transfers logged nothing after
    // it.
    EXPECT_EQ(output.lines.back(), "ﾛｸﾞｵﾝ成功");
}

TEST_F(FtpTransfer, AsciiTypeConvertsLineEnds) {
    ftp.SetTransferType(1);
    std::istringstream source("a\nb\nc\n");
    ASSERT_TRUE(ftp.PutFile("text.html", source));
    EXPECT_EQ(ReadFile(server.Root() + "/text.html"), "a\nb\nc\n");
    std::ostringstream destination;
    ASSERT_TRUE(ftp.GetFile("text.html", destination));
    EXPECT_EQ(destination.str(), "a\nb\nc\n");
    // Reading the same file under the other type shows it as stored: a CR left behind by the first
    // upload would appear here.
    ftp.SetTransferType(2);
    std::ostringstream binary;
    ASSERT_TRUE(ftp.GetFile("text.html", binary));
    EXPECT_EQ(binary.str(), "a\nb\nc\n");
}

TEST_F(FtpTransfer, MissingSidesMoveNothing) {
    EXPECT_FALSE(ftp.CopyToLocal("/missing.txt", local / "missing.txt"));
    // A refused download must not leave an empty file behind, so the target may not be created
    // before the server has agreed.
    EXPECT_FALSE(Exists(local / "missing.txt"));
    EXPECT_EQ(output.lines.back().rfind("ERR(12003)>550 ", 0), 0u) << output.lines.back();

    // The local source is checked before anything is sent, which the STOR count of 0 confirms.
    // rfind with position 0 can match only at the start, so these checks compare a prefix.
    EXPECT_FALSE(ftp.CopyToHost("/x.txt", local / "nothing-here"));
    EXPECT_EQ(output.lines.back().rfind("ERR>" + local / "nothing-here", 0), 0u);
    EXPECT_EQ(server.CountCommands("STOR"), 0);

    WriteFile(server.Root() + "/here.txt", "x");
    EXPECT_FALSE(ftp.CopyToLocal("/here.txt", local / "no/such/folder/here.txt"));
    EXPECT_EQ(output.lines.back().rfind("ERR>" + local / "no/such/folder/here.txt", 0), 0u);
    // A target that cannot be opened is a local failure and must not cost the session.
    EXPECT_TRUE(ftp.IsLoggedOn());
}

TEST_F(FtpTransfer, StopQuestionIsAskedOncePerFile) {
    const std::string bytes = RandomBytes(1 << 20);
    WriteFile(server.Root() + "/big.bin", bytes);
    // The flag stays set over several transfers, so each file brings its own question. Answering
    // No to it lets the transfer run to its end.
    ftp.m_bStop = 1;
    prompter.answers = {Prompter::AnswerNo};
    ASSERT_TRUE(ftp.CopyToLocal("big.bin", local / "whole.bin"));
    EXPECT_EQ(ReadFile(local / "whole.bin"), bytes);
    EXPECT_EQ(prompter.asked.size(), 1u);

    // A stopped download costs the control connection; the next request logs in again and
    // greets the server as the logon did (UTF8 names).
    prompter.answers = {Prompter::AnswerYes};
    // A stopped download returns true and leaves the partial file in place, while the stopped
    // upload further down returns false. A caller cannot tell a partial download by the result
    // alone.
    EXPECT_TRUE(ftp.CopyToLocal("big.bin", local / "part.bin"));
    EXPECT_LT(ReadFile(local / "part.bin").size(), bytes.size());
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(ftp.m_bStop, 1);

    prompter.answers = {Prompter::AnswerYes};
    WriteFile(local / "up.bin", bytes);
    // A stopped upload never reaches the target's name, and its part is gone.
    EXPECT_FALSE(ftp.CopyToHost("up.bin", local / "up.bin"));
    // The whole folder is listed, not just up.bin looked up, so a leftover under a temporary name
    // would be noticed too.
    EXPECT_EQ(HostNames(server), (std::vector<std::string>{"big.bin"}));
    EXPECT_EQ(prompter.asked.size(), 3u);

    ftp.m_bStop = 0;
    std::ostringstream after;
    EXPECT_TRUE(ftp.GetFile("big.bin", after));
    EXPECT_EQ(after.str(), bytes);
    // One USER from the fixture and one from the logon after the stopped download.
    EXPECT_EQ(server.CountCommands("USER"), 2); // a stopped upload keeps the connection
    EXPECT_EQ(server.CountCommands("OPTS"), 2);
}

// The size check asks SIZE in the upload's own request; a host that will not tell it is asked
// for the entry instead, and not for SIZE again.
TEST_F(FtpTransfer, AnUploadsSizeIsAskedOnceWhereTheHostDoesNotTellIt) {
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "SIZE" : "no SIZE");
        FtpTestServer host(told ? FtpTestServer::Options()
                                : FtpTestServer::Options().Fault("no:SIZE"));
        ASSERT_TRUE(host.Started()) << host.Error();
        CFtp session;
        host.Configure(session);
        ASSERT_TRUE(session.Logon());
        WriteFile(local / "a.bin", RandomBytes(5000));
        for (const char* name : {"/a.bin", "/b.bin"})
            ASSERT_TRUE(session.CopyToHost(name, local / "a.bin")) << name;
        EXPECT_EQ(ReadFile(host.Root() + "/b.bin"), ReadFile(local / "a.bin"));
        EXPECT_EQ(host.CountCommands("SIZE"), told ? 2 : 1);
        EXPECT_EQ(host.CountCommands("MLST"), told ? 0 : 2);
    }
}

// Saves the file at `path` again, in place and at its size, once its upload has read a block:
// what went after that is of the new version.
class SavingDuringUpload : public RecordingOutput {
  public:
    void SetProgress(int percent) override {
        RecordingOutput::SetProgress(percent);
        if (percent == 0 || percent == 100 || path.empty())
            return;
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file << bytes;
        path.clear();
    }

    std::string path, bytes;
};

// A file saved while it goes up never reaches the host as a mix of two versions, whether the
// host takes renames (a temporary name) or not (the file's own name); the next upload sends it.
TEST_F(FtpTransfer, AFileSavedDuringItsUploadIsNotLeftOnTheHost) {
    for (const bool renames : {true, false}) {
        SCOPED_TRACE(renames ? "temporary name" : "direct");
        FtpTestServer host(renames ? FtpTestServer::Options()
                                   : FtpTestServer::Options().Fault("refuse:rename"));
        ASSERT_TRUE(host.Started()) << host.Error();
        CFtp session;
        host.Configure(session);
        SavingDuringUpload saving;
        session.SetOutput(&saving);
        ASSERT_TRUE(session.Logon());
        // A first upload finds out whether the host renames.
        WriteFile(local / "small.bin", "small");
        ASSERT_TRUE(session.CopyToHost("/small.bin", local / "small.bin"));

        const std::string path = local / "page.bin";
        WriteFile(path, RandomBytes(4 * kTransferBlock));
        // Saved long ago: the save during the upload moves its time for sure.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                   std::chrono::hours(1));
        saving.path = path;
        saving.bytes = std::string(4 * kTransferBlock, 'n');
        EXPECT_FALSE(session.CopyToHost("/page.bin", path));
        EXPECT_TRUE(saving.path.empty()); // the save came in the middle
        EXPECT_TRUE(saving.HasLine("ERR>page.bin は送信中に変更されたので、ﾎｽﾄに置きません。"));
        EXPECT_EQ(HostNames(host), (std::vector<std::string>{"small.bin"}));

        ASSERT_TRUE(session.CopyToHost("/page.bin", path));
        EXPECT_EQ(ReadFile(host.Root() + "/page.bin"), saving.bytes);
    }
}

TEST_F(FtpTransfer, DroppedConnectionFailsTheTransfer) {
    FtpTestServer dropping(FtpTestServer::Options().CloseOn("RETR"));
    ASSERT_TRUE(dropping.Started()) << dropping.Error();
    WriteFile(dropping.Root() + "/f.txt", "abc");
    // A second client is needed because the fixture's own is already logged on to the other
    // server. Both write to the same recorder.
    CFtp other;
    dropping.Configure(other);
    other.SetOutput(&output);
    ASSERT_TRUE(other.Logon());
    std::ostringstream destination;
    EXPECT_FALSE(other.GetFile("f.txt", destination));
    EXPECT_EQ(output.lines.back().rfind("ERR(", 0), 0u) << output.lines.back();
    // The folder can be made only over a new connection, so success here means the client logged
    // on again by itself. Equal counts of OPTS and USER then show that the new logon sent the same
    // greeting.
    EXPECT_TRUE(other.MakeDir("/after"));
    EXPECT_EQ(dropping.CountCommands("OPTS"), dropping.CountCommands("USER"));
}

} // namespace
