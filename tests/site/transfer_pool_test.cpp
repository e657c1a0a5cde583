/*
 * Checks that a TransferPool spreads uploads and downloads over extra connections beside an
 * already logged-on main session and reports each result back to the submitting thread. The tests
 * share one pattern: Submit() a PoolTransfer with a callback, then Drain(), after which the
 * counters filled by the callbacks and the files on disk can be read. The callbacks capture test
 * locals by reference, so those locals are declared before the pool and outlive it. Derived
 * fixtures change the server options to refuse further connections or to slow uploads down.
 */
#include "site/transfer_pool.h"

#include "ftp/transfer_temp_name.h"
#include "support/ftp_server.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Searches subfolders too, since the uploads land in /up below the server root that is passed in.
bool HoldsTempFile(const std::string& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (IsTransferTempName(entry.path().filename().string()))
            return true;
    return false;
}

// Whole seconds since the epoch, or -1 if the file cannot be read, so a missing file never equals
// an expected date.
std::int64_t FileTime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? std::int64_t(st.st_mtime) : -1;
}

bool Logged(const RecordingOutput& output, const std::string& part) {
    return std::any_of(output.lines.begin(), output.lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

class TransferPoolTest : public FtpServerTest {
  protected:
    explicit TransferPoolTest(const FtpTestServer::Options& options = {})
        : FtpServerTest(options) {}

    void SetUp() override {
        // The base goes first: the logon below needs its server and session ready. A pool is then
        // built on a session that is already logged on.
        FtpServerTest::SetUp();
        ASSERT_TRUE(ftp.Logon());
        fs::create_directory(server.Root() + "/up");
    }

    // Up: local/fN to /up/fN; down: /up/fN to local/fN.
    PoolTransfer File(int n, PoolTransfer::Direction direction, std::int64_t size = -1) const {
        const std::string name = "f" + std::to_string(n);
        return {direction, "/up/" + name, local / name, size, 2};
    }

    TempDir local;
};

TEST_F(TransferPoolTest, FilesTravelOnEveryConnectionAndFinishOnTheCallingThread) {
    constexpr int kFiles = 12;
    // Length and seed both depend on n, from 20000 bytes for f0 to 20011 for f11, so contents that
    // ended up under the wrong name would show.
    for (int n = 0; n < kFiles; ++n)
        WriteFile(local / ("f" + std::to_string(n)), RandomBytes(20000 + n, n));
    const auto caller = std::this_thread::get_id();
    int finished = 0;
    bool elsewhere = false;
    {
        TransferPool pool(ftp, 2);
        for (int n = 0; n < kFiles; ++n)
            pool.Submit(File(n, PoolTransfer::Up),
                        [&](const FtpResult& copied, TransferPool::Late) {
                            // Neither counter is guarded by a lock; that works because callbacks
                            // are expected on this thread, which is what the next line records.
                            finished += static_cast<bool>(copied);
                            elsewhere = elsewhere || std::this_thread::get_id() != caller;
                        });
        // Two extra connections plus the main session.
        EXPECT_EQ(pool.Connections(), 3);
        pool.Drain();
        EXPECT_TRUE(pool.InFlight().empty());
    }
    EXPECT_EQ(finished, kFiles);
    EXPECT_FALSE(elsewhere);
    for (int n = 0; n < kFiles; ++n)
        EXPECT_EQ(ReadFile(server.Root() + "/up/f" + std::to_string(n)), RandomBytes(20000 + n, n));
    // One logon for each of the three connections, so the twelve files reused them instead of
    // logging on anew.
    EXPECT_EQ(server.CountCommands("USER"), 3);
    // The extra connections' lines are in the main log, marked with their number.
    EXPECT_TRUE(Logged(output, "[2] ")) << ::testing::PrintToString(output.lines);
    EXPECT_TRUE(Logged(output, "[3] "));
    EXPECT_FALSE(HoldsTempFile(server.Root()));
}

// A download has its times by the time its name appears: a run killed before the walk hears of
// it leaves no file that looks newer than the host's.
TEST_F(TransferPoolTest, DownloadsLandWholeWithTheirTimesAndAMissingFileLeavesNothing) {
    for (int n = 0; n < 6; ++n)
        WriteFile(server.Root() + "/up/f" + std::to_string(n), RandomBytes(30000, n));
    // f9 exists here but not on the host, so its download must fail without harming this copy.
    WriteFile(local / "f9", "the old copy");
    const std::int64_t dated = 1700000000;
    std::vector<int> failed;
    FtpCause missing = FtpCause::Ok;
    std::vector<std::string> undated;
    {
        TransferPool pool(ftp, 2);
        for (int n : {0, 1, 2, 3, 4, 5, 9}) {
            PoolTransfer transfer = File(n, PoolTransfer::Down, n == 9 ? 5 : 30000);
            // Every file gets a date of its own, f3 for instance 1700000003, so times set on the
            // wrong file would be noticed.
            transfer.finish.time = dated + n;
            // The number and the transfer are captured by value, because the callback may run
            // after this loop step has ended. It looks at the file's time right there, which
            // proves the time was set before the result was reported.
            pool.Submit(transfer, [&, n, transfer](const FtpResult& copied, TransferPool::Late) {
                if (!copied) {
                    failed.push_back(n);
                    missing = copied.cause;
                } else if (FileTime(transfer.localPath) != dated + n) {
                    undated.push_back(transfer.localPath);
                }
            });
        }
        pool.Drain();
    }
    EXPECT_EQ(undated, std::vector<std::string>{});
    EXPECT_EQ(failed, std::vector<int>{9});
    // Holds the cause of the last failure, which is f9's as long as the list above has that single
    // entry.
    EXPECT_EQ(static_cast<int>(missing), static_cast<int>(FtpCause::NotFound));
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(ReadFile(local / ("f" + std::to_string(n))), RandomBytes(30000, n));
    EXPECT_EQ(ReadFile(local / "f9"), "the old copy");
    EXPECT_FALSE(HoldsTempFile(local.Path()));
}

// The extra connections log on with the password the person typed for the main one.
TEST(TransferPoolLogon, ATypedPasswordIsAskedOnce) {
    FtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    CFtp ftp;
    ScriptedPrompter prompter;
    server.Configure(ftp);
    // Must follow Configure(), which would otherwise leave the session with a password and nothing
    // to ask for.
    ftp.Connection().password.clear();
    prompter.password = server.Password();
    ftp.SetPrompter(&prompter);
    ASSERT_TRUE(ftp.Logon());
    TempDir local;
    WriteFile(local / "a", "a");
    TransferPool pool(ftp, 2);
    pool.Submit({PoolTransfer::Up, "/a", local / "a", -1, 2},
                [](const FtpResult&, TransferPool::Late) {});
    pool.Drain();
    EXPECT_EQ(pool.Connections(), 3);
    // Three connections but one question: the extra ones did not prompt again.
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(ReadFile(server.Root() + "/a"), "a");
}

class OneConnectionPoolTest : public TransferPoolTest {
  protected:
    // SetUp() logs the main session on before a pool exists, so it takes the one place and the
    // pool's own connections are turned away.
    OneConnectionPoolTest() : TransferPoolTest(FtpTestServer::Options().MaxConnections(1)) {}
};

TEST_F(OneConnectionPoolTest, ARefusedConnectionLeavesEveryFileToTheMainSession) {
    for (int n = 0; n < 4; ++n)
        WriteFile(local / ("f" + std::to_string(n)), "file " + std::to_string(n));
    int finished = 0;
    TransferPool pool(ftp, 2);
    for (int n = 0; n < 4; ++n)
        pool.Submit(File(n, PoolTransfer::Up), [&](const FtpResult& copied, TransferPool::Late) {
            finished += static_cast<bool>(copied);
        });
    pool.Drain();
    EXPECT_EQ(pool.Connections(), 1);
    EXPECT_EQ(finished, 4);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(ReadFile(server.Root() + "/up/f" + std::to_string(n)),
                  "file " + std::to_string(n));
    // The refused attempt still leaves its numbered lines in the main log, although that
    // connection carried no file.
    EXPECT_TRUE(Logged(output, "[2] ")) << ::testing::PrintToString(output.lines);
}

class SlowUploadPoolTest : public TransferPoolTest {
  protected:
    // Slowed uploads stay in flight long enough for the abort to meet several of them half done.
    SlowUploadPoolTest()
        : TransferPoolTest(FtpTestServer::Options().Fault("throttle:STOR:2000000")) {}
};

// Stopped while several files move: each one is either whole on the host or not there at all.
TEST_F(SlowUploadPoolTest, AnAbortLeavesNoPartOfAnyFile) {
    constexpr std::size_t kSize = 600000;
    for (int n = 0; n < 6; ++n)
        WriteFile(local / ("f" + std::to_string(n)), RandomBytes(kSize, n));
    TransferPool pool(ftp, 2);
    // Started before the first Submit() so that it is already watching when files begin to move.
    // Waiting for two in flight makes the abort hit several transfers at once. InFlight() and
    // Abort() are called here from a second thread while this one submits and drains, so both must
    // keep allowing that.
    std::thread stopper([&] {
        while (pool.InFlight().size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pool.Abort();
    });
    int copied = 0;
    for (int n = 0; n < 6; ++n)
        pool.Submit(File(n, PoolTransfer::Up), [&](const FtpResult& whole, TransferPool::Late) {
            copied += static_cast<bool>(whole);
        });
    pool.Drain();
    // Joined before the pool it refers to is destroyed; destroying a thread that is still joinable
    // would end the program.
    stopper.join();
    // At least one file must have been stopped, or the abort came too late to prove anything.
    EXPECT_LT(copied, 6);
    EXPECT_FALSE(HoldsTempFile(server.Root()));
    for (int n = 0; n < 6; ++n) {
        const std::string path = server.Root() + "/up/f" + std::to_string(n);
        // A missing file is a valid outcome; one that is present must have all 600000 bytes.
        if (fs::exists(path)) {
            EXPECT_EQ(fs::file_size(path), kSize) << path;
        }
    }
}

} // namespace
