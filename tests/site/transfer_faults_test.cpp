/*
 * Runs a CSyncFtpSite against a test FTP server that misbehaves on demand, then compares the files
 * left on both sides. A Mirror sets up big.bin in an older and a newer version, and its Run()
 * hands the site, the scripted Answers and the recording Lines to RunToEnd(), where a nonzero
 * result counts as success. The fault tests call Run() twice on one Mirror: the first run meets
 * the fault, the second has to bring both sides to the master. The stop tests break in from the
 * progress callback instead. Faults must be in the server options before the Mirror is built,
 * because its constructor starts from them.
 */
#include "site/sync_ftp_site.h"

#include "ftp/transfer_temp_name.h"
#include "platform/settings_store.h"
#include "run_to_end.h"
#include "support/ftp_server.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Moves the time back relative to what the file has now, so the file must already exist:
// last_write_time throws on a missing path.
void Age(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(seconds));
}

// Sorted because directory_iterator gives no fixed order. Hidden files and subfolders are
// included, so comparing the result with {"big.bin"} also proves that no temporary file is left.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HoldsLeftover(const std::string& folder) {
    for (const std::string& name : Names(folder))
        if (IsTransferTempName(name))
            return true;
    return false;
}

class Answers : public Prompter {
  public:
    // A box with just an OK button gets AnswerOk; any other question gets stopAnswer, which is how
    // a test chooses between finishing and abandoning a file. The lock covers the append only, so
    // tests read messages after the run has ended.
    Answer Message(const std::string& text, Icon, Buttons buttons) override {
        std::lock_guard lock(m_mutex);
        messages.push_back(text);
        return buttons == Ok ? AnswerOk : stopAnswer;
    }
    bool AskPassword(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    Answer ConfirmTransfer(const TransferQuestion&, bool& yesToAll) override {
        // Setting yesToAll along with the answer lets one confirmation stand for the rest of the
        // run.
        yesToAll = true;
        return AnswerYes;
    }
    std::vector<std::string> messages;
    Answer stopAnswer = AnswerNo;

  private:
    std::mutex m_mutex;
};

class Lines : public SessionOutput {
  public:
    int LineCount() const override { return 0; }
    void RemoveFirstLine() override {}
    void AppendLine(const std::string& line) override { lines.push_back(line); }
    void SetProgress(int percent) override {
        // Zero percent is skipped, so the hook fires once a transfer has made measurable progress.
        // It can fire many times in one run, and a hook must tolerate that.
        if (onProgress && percent > 0)
            onProgress();
    }
    void SetRateText(const std::string&) override {}
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    std::vector<std::string> lines, captions;
    std::function<void()> onProgress;
};

// A site whose host folder /www and local folder each hold big.bin in a different version: the
// reference side's is newer, so every run has one file to send.
class Mirror {
  public:
    // The two versions differ in length as well as in content, so a failed comparison cannot come
    // from a mere difference in time.
    static constexpr std::size_t kOld = 200000, kNew = 300000;

    explicit Mirror(const FtpTestServer::Options& options, int referenceSide = 0)
        : server(options) {
        server.Configure(site);
        // Two seconds, so that a run against a stalled server gives up soon instead of holding up
        // the test.
        site.Connection().dataTimeoutMs = site.Connection().controlTimeoutMs = 2000;
        site.Mirror().localFolder = local.Path();
        site.Mirror().hostFolder = "/www";
        site.Mirror().timeDifference = "+0.0";
        site.Mirror().referenceSide = referenceSide;
        const bool upload = referenceSide == 0;
        // At first master is the local content and copy the host's. For an upload that is already
        // right: 300000 new bytes here, 200000 old ones on the host. For a download the local file
        // gets the 200000 old bytes and the host the 300000 new ones, so the two strings are
        // swapped at the end and master again means the reference side.
        master = RandomBytes(upload ? kNew : kOld, 1);
        copy = RandomBytes(upload ? kOld : kNew, 2);
        WriteFile(Local(), master);
        WriteFile(Host(), copy);
        // An hour's difference makes the other side's file clearly the older one; without it both
        // would carry nearly the same time.
        Age(upload ? Host() : Local(), 3600);
        if (!upload)
            std::swap(master, copy);
    }

    std::string Host() const { return server.Root() + "/www/big.bin"; }
    std::string Local() const { return local / "big.bin"; }
    std::string HostFolder() const { return server.Root() + "/www"; }

    std::int32_t Run() { return RunToEnd(site, answers, output); }

    // Members are destroyed in reverse order, so the site goes first, while the output, the
    // prompter, the local folder and the server it was run with still exist.
    ScopedSettingsFile settings;
    FtpTestServer server;
    TempDir local;
    Answers answers;
    Lines output;
    CSyncFtpSite site;
    // What the reference side holds, and the other side's older version.
    std::string master, copy;
};

struct FaultCase {
    const char* name;
    std::vector<std::string> faults;
    // Whether the run that meets the faults is expected to return nonzero; the second run must do
    // so in every case.
    bool firstRunSucceeds;
};

// GoogleTest finds this by its name and prints the case name in messages instead of the raw bytes
// of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

// Empty because each test builds its own Mirror from the parameter; the type just ties the tests
// to their list of cases.
class UploadFaults : public ::testing::TestWithParam<FaultCase> {};

// Whatever the server does to an upload, the host holds the old file or the whole new one, the
// master is never touched, and the next run puts things right.
TEST_P(UploadFaults, TheHostNeverHoldsAPartAndTheNextRunConverges) {
    FtpTestServer::Options options;
    for (const std::string& fault : GetParam().faults)
        options.Fault(fault);
    Mirror mirror(options);
    ASSERT_TRUE(mirror.server.Started()) << mirror.server.Error();
    const std::string old = mirror.copy;

    EXPECT_EQ(mirror.Run() != 0, GetParam().firstRunSucceeds);
    EXPECT_EQ(ReadFile(mirror.Local()), mirror.master);
    const std::string host = ReadFile(mirror.Host());
    // After a failed run three states pass: the old bytes, the complete new bytes, or no file at
    // all. Any other content, such as the first 100000 of 300000 bytes, fails.
    EXPECT_TRUE(host == old || host == mirror.master || !fs::exists(mirror.Host()))
        << host.size() << " bytes on the host";
    if (GetParam().firstRunSucceeds) {
        EXPECT_EQ(host, mirror.master);
        EXPECT_FALSE(HoldsLeftover(mirror.HostFolder()));
    }

    EXPECT_NE(mirror.Run(), 0);
    EXPECT_EQ(ReadFile(mirror.Host()), mirror.master);
    EXPECT_EQ(ReadFile(mirror.Local()), mirror.master);
    // An exact listing, so a temporary file left by the failed first run must be gone by now too.
    EXPECT_EQ(Names(mirror.HostFolder()), std::vector<std::string>{"big.bin"});
}

// The cases that succeed at once merely take away SIZE and MLST or refuse renames. Those that cut,
// stall or refuse a STOR, or give an untrue SIZE, must fail first. 226 is FTP's reply for a
// completed transfer, so in the Short226 cases the reply alone cannot reveal the missing bytes,
// and some of them also remove the SIZE answer that would.
INSTANTIATE_TEST_SUITE_P(
    Faults, UploadFaults,
    ::testing::Values(
        FaultCase{"ControlDroppedMidStor", {"cut:STOR:100000:0*1"}, false},
        FaultCase{"DataDroppedMidStor", {"cut:STOR:100000:426*1"}, false},
        FaultCase{"ShortStorAnswered226", {"cut:STOR:100000:226*1"}, false},
        FaultCase{"DiskFullMidStor", {"cut:STOR:100000:552*1"}, false},
        FaultCase{"StorRefused452", {"reply:STOR:452*1"}, false},
        FaultCase{"ServerClosing421", {"reply:STOR:421*1"}, false},
        FaultCase{"StallMidStor", {"stall:STOR:100000:4*1"}, false},
        FaultCase{"SizeUntrue", {"reply:SIZE:213:1*1"}, false},
        FaultCase{"SizeRefusedShort226", {"reply:SIZE:550*1", "cut:STOR:100000:226*1"}, false},
        FaultCase{"NoSizeNoMlst", {"no:SIZE", "no:MLST"}, true},
        FaultCase{"NoSizeNoMlstShort226", {"no:SIZE", "no:MLST", "cut:STOR:100000:226*1"}, false},
        FaultCase{"RefusesRenameOver", {"refuse:rename-over"}, true},
        FaultCase{"RefusesRenames", {"refuse:rename"}, true},
        FaultCase{"RefusesRenamesShort226", {"refuse:rename", "cut:STOR:100000:226*1"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class DownloadFaults : public ::testing::TestWithParam<FaultCase> {};

// A download cut short keeps the old local file, even when the server calls it complete, and
// leaves no part behind.
TEST_P(DownloadFaults, TheLocalFileStaysWholeAndTheNextRunConverges) {
    FtpTestServer::Options options;
    for (const std::string& fault : GetParam().faults)
        options.Fault(fault);
    // Reference side 1 makes the host's file the master and the local one the older copy.
    Mirror mirror(options, 1);
    ASSERT_TRUE(mirror.server.Started()) << mirror.server.Error();

    EXPECT_EQ(mirror.Run() != 0, GetParam().firstRunSucceeds);
    EXPECT_EQ(ReadFile(mirror.Host()), mirror.master);
    // Stricter than the upload test: the old bytes must still be there, since none of these cases
    // expects the first run to succeed.
    EXPECT_EQ(ReadFile(mirror.Local()), mirror.copy);
    EXPECT_FALSE(HoldsLeftover(mirror.local.Path()));

    EXPECT_NE(mirror.Run(), 0);
    EXPECT_EQ(ReadFile(mirror.Local()), mirror.master);
    EXPECT_FALSE(HoldsLeftover(mirror.local.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DownloadFaults,
    ::testing::Values(FaultCase{"ShortRetrAnswered226", {"no:SIZE", "cut:RETR:3000:226*1"}, false},
                      FaultCase{"DataDroppedMidRetr", {"cut:RETR:100000:426*1"}, false},
                      FaultCase{"ControlDroppedMidRetr", {"cut:RETR:100000:0*1"}, false},
                      FaultCase{"ListingDropped", {"cut:MLSD:10:426*1"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    bool asked; // false: stopped now without a question, as a signal stops it
    Prompter::Answer answer;
    bool noMlsd;
};

class StoppedUpload : public ::testing::TestWithParam<StopCase> {};

// Stopped mid-file: "No" lets the file finish and keeps it, "Yes" keeps the old one; neither
// leaves a part or deletes both versions.
TEST_P(StoppedUpload, KeepsAWholeFile) {
    FtpTestServer::Options options;
    if (GetParam().noMlsd)
        options.NoMlsd();
    Mirror mirror(options);
    ASSERT_TRUE(mirror.server.Started()) << mirror.server.Error();
    const bool asked = GetParam().asked;
    mirror.answers.stopAnswer = GetParam().answer;
    // Runs inside the transfer, on each progress report above zero. StopRequest() alone leads to
    // the question; AbortTransfer() straight after it ends the file without one.
    mirror.output.onProgress = [&] {
        mirror.site.StopRequest();
        if (!asked)
            mirror.site.AbortTransfer();
    };
    // The log has a folder of its own, because inside the mirrored local folder it would be one
    // more file to send.
    TempDir logs;
    mirror.site.SetTransferLogPath(logs / "transfer.txt");
    const std::string old = mirror.copy;

    // The answer counts only if the question was asked: NowWithoutAsking carries AnswerNo, yet its
    // file must not be finished.
    const bool finish = asked && GetParam().answer == Prompter::AnswerNo;
    EXPECT_EQ(mirror.Run() != 0, finish);
    const bool question = !mirror.answers.messages.empty() &&
                          mirror.answers.messages[0].rfind("ﾌｧｲﾙ転送中です。", 0) == 0;
    EXPECT_EQ(question, asked);
    const std::string record = "COPYTO," + mirror.Local() + ",BINARY";
    // A finished file's record starts its line, while an abandoned one has an asterisk in front.
    // Including the line break in the search keeps the first form from matching the second.
    EXPECT_NE(ReadFile(logs / "transfer.txt").find((finish ? "\n" : "\n*") + record),
              std::string::npos)
        << ReadFile(logs / "transfer.txt");
    EXPECT_EQ(ReadFile(mirror.Host()), finish ? mirror.master : old);
    EXPECT_EQ(Names(mirror.HostFolder()), std::vector<std::string>{"big.bin"});
    EXPECT_EQ(ReadFile(mirror.Local()), mirror.master);
    const std::vector<std::string> sent = mirror.server.Commands();
    // The result on disk could look right even if the old file had been deleted before the new one
    // took its name; the command list rules that out.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "DELE /www/big.bin"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedUpload,
    ::testing::Values(StopCase{"NoFinishesTheFile", true, Prompter::AnswerNo, false},
                      StopCase{"NoWithoutMlsd", true, Prompter::AnswerNo, true},
                      StopCase{"YesKeepsTheOld", true, Prompter::AnswerYes, false},
                      StopCase{"NowWithoutAsking", false, Prompter::AnswerNo, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The progress caption names the file that comes, not the temporary file it arrives in.
TEST(DownloadCaption, NamesTheHostFile) {
    Mirror mirror(FtpTestServer::Options(), 1);
    ASSERT_TRUE(mirror.server.Started()) << mirror.server.Error();
    ASSERT_NE(mirror.Run(), 0);
    // The caption must match in full, which shows that the loop below has at least one caption to
    // check.
    EXPECT_NE(
        std::find(mirror.output.captions.begin(), mirror.output.captions.end(), "<<< big.bin"),
        mirror.output.captions.end());
    for (const std::string& caption : mirror.output.captions)
        EXPECT_EQ(caption.find(".part"), std::string::npos) << caption;
}

// Leftovers of a killed run are removed, never downloaded, and a live process's part is left.
TEST(Leftovers, AreRemovedOnBothSides) {
    Mirror mirror(FtpTestServer::Options(), 1);
    ASSERT_TRUE(mirror.server.Started()) << mirror.server.Error();
    WriteFile(mirror.server.Root() + "/www/.veltrane-999999999-0.part", "host part");
    const std::string dead = mirror.local / ".veltrane-999999999-1.part";
    // The number in the name is a process id. The parent of this test is certain to be running and
    // is not the test itself, whereas 999999999 stands for a process that is gone.
    const std::string live =
        mirror.local / (".veltrane-" + std::to_string(::getppid()) + "-0.part");
    WriteFile(dead, "dead process's part");
    WriteFile(live, "live process's part");
    ASSERT_NE(mirror.Run(), 0);
    EXPECT_EQ(Names(mirror.HostFolder()), std::vector<std::string>{"big.bin"});
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_EQ(ReadFile(mirror.Local()), mirror.master);
}

} // namespace
