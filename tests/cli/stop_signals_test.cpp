// veltrane-sync as a child process, stopped by signals and killed in the middle of an upload,
// against a server slow enough to be caught mid-file.
#include "ftp/transfer_temp_name.h"
#include "platform/settings_store.h"
#include "run_program.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/eventually.h"
#include "support/ftp_server.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/file.h>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Larger than what the loopback's socket buffers take in at once, so that a signal finds the
// upload still reading the file.
constexpr std::size_t kBig = 16000000;

// veltrane-sync started in the background.
class Child : public ChildProgram {
  public:
    explicit Child(const std::vector<std::string>& args) : ChildProgram("veltrane-sync", args) {}
};

class StopSignalsTest : public ::testing::Test {
  protected:
    explicit StopSignalsTest(const FtpTestServer::Options& options) : m_server(options) {}

    void SetUp() override {
        ASSERT_TRUE(m_server.Started()) << m_server.Error();
        SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
        fs::create_directories(m_server.Root() + "/www");
        fs::create_directories(m_work / "local");
    }

    // A black hole (reference side 2) detects changes by the archive attribute, as its
    // purpose preset sets it.
    std::string Document(int cache, std::int32_t dataTimeoutMs = 10000,
                         std::int32_t referenceSide = 0) {
        CSyncFtpSite site;
        m_server.Configure(site);
        site.Connection().dataTimeoutMs = site.Connection().controlTimeoutMs = dataTimeoutMs;
        site.Mirror().referenceSide = referenceSide;
        site.Mirror().changeDetection = referenceSide == 2 ? 1 : 0;
        site.Mirror().localFolder = m_work / "local";
        site.Mirror().hostFolder = "/www";
        site.Mirror().timeDifference = "+0.0";
        site.m_bCacheHostListings = cache;
        SiteDocumentFields fields;
        std::vector<std::string> messages;
        const std::string path = m_work / "site.vlt";
        EXPECT_TRUE(SaveSiteDocument(path, site.Record(), fields, messages));
        return path;
    }

    std::string Host() const { return m_server.Root() + "/www/big.bin"; }
    std::string Local() const { return m_work / "local/big.bin"; }

    // The older version on both sides, then a newer one locally: the next run uploads it.
    void EditMaster() {
        WriteFile(Local(), m_master);
        fs::last_write_time(Local(), fs::last_write_time(Host()) + std::chrono::hours(1));
    }

    // A cut run's part is all the host holds; the next run leaves the master there alone.
    void NextRunPutsTheMasterUp(const std::string& document) {
        ASSERT_EQ(HostNames().size(), 1u); // the part under its temporary name
        EXPECT_EQ(RunProgram("veltrane-sync", {document}).exitCode, 0);
        EXPECT_EQ(HostNames(), std::vector<std::string>{"big.bin"});
        EXPECT_TRUE(Holds(Host(), m_master));
    }

    // Waits until an upload's temporary file on the host holds at least `bytes`.
    bool UploadUnderWay(std::size_t bytes) const {
        return Eventually(
            [&] {
                for (const auto& entry : fs::directory_iterator(m_server.Root() + "/www"))
                    if (IsTransferTempName(entry.path().filename().string()) &&
                        entry.file_size() >= bytes)
                        return true;
                return false;
            },
            std::chrono::seconds(15));
    }

    // Compared by size first: a mismatch of megabytes is not printed byte by byte.
    static ::testing::AssertionResult Holds(const std::string& path, const std::string& bytes) {
        const std::string held = ReadFile(path);
        if (held == bytes)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << path << " holds " << held.size() << " other bytes, not the " << bytes.size();
    }

    std::vector<std::string> HostNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_server.Root() + "/www"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ScopedSettingsFile m_settings;
    FtpTestServer m_server;
    TempDir m_work;
    const std::string m_old = RandomBytes(kBig - 1000, 1), m_master = RandomBytes(kBig, 2);
};

// The first two uploads arrive at 4 MB/s: the first run puts the old version up at once.
class SlowUploads : public StopSignalsTest {
  protected:
    SlowUploads() : StopSignalsTest(FtpTestServer::Options().Fault("throttle:STOR:4000000*2")) {}

    void PutOldVersionUp(const std::string& document) {
        WriteFile(Local(), m_old.substr(0, 10));
        ASSERT_EQ(RunProgram("veltrane-sync", {document}).exitCode, 0);
        WriteFile(Host(), m_old);
        fs::last_write_time(Host(), fs::last_write_time(Local()));
        EditMaster();
    }
};

class SignalledUpload : public SlowUploads, public ::testing::WithParamInterface<int> {};

// SIGTERM and SIGHUP stop at once without a question: the part on the host goes, the old file
// stays, and the status says stopped.
TEST_P(SignalledUpload, StopsNowAndRemovesThePart) {
    const std::string document = Document(1);
    PutOldVersionUp(document);
    Child child({document});
    ASSERT_TRUE(UploadUnderWay(100000));
    child.Signal(GetParam());
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 4);
    EXPECT_TRUE(Holds(Host(), m_old));
    EXPECT_EQ(HostNames(), std::vector<std::string>{"big.bin"});
    EXPECT_TRUE(Holds(Local(), m_master));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledUpload, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

struct KillCase {
    const char* name;
    int cache;
};

class KilledUpload : public SlowUploads, public ::testing::WithParamInterface<KillCase> {};

// kill -9 in the middle of an upload leaves a part under its temporary name and, with the
// cache on, a cache file that no longer tells the truth; two more runs end with the master on
// the host and nothing fetched over it.
TEST_P(KilledUpload, TwoMoreRunsConvergeToTheMaster) {
    const std::string document = Document(GetParam().cache);
    PutOldVersionUp(document);
    {
        Child child({document});
        ASSERT_TRUE(UploadUnderWay(100000));
        child.Signal(SIGKILL);
        child.Wait(std::chrono::seconds(10));
    }
    EXPECT_TRUE(Holds(Host(), m_old));
    EXPECT_EQ(HostNames().size(), 2u); // the part under its temporary name
    EXPECT_EQ(RunProgram("veltrane-sync", {document}).exitCode, 0);
    EXPECT_TRUE(Holds(Local(), m_master));
    EXPECT_TRUE(Holds(Host(), m_master));
    EXPECT_EQ(HostNames(), std::vector<std::string>{"big.bin"});
    m_server.ClearCommands();
    EXPECT_EQ(RunProgram("veltrane-sync", {document}).exitCode, 0);
    EXPECT_EQ(m_server.CountCommands("STOR") + m_server.CountCommands("RETR"), 0);
    EXPECT_TRUE(Holds(Local(), m_master));
}

INSTANTIATE_TEST_SUITE_P(Kill, KilledUpload,
                         ::testing::Values(KillCase{"CacheOn", 1}, KillCase{"CacheOff", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a host that renames nothing an upload goes straight to the file's own name. Killed there,
// it leaves a part that looks newer than the master: the next run sends the master again
// instead of taking the part for an edit made on the host and fetching it over the master.
class KilledDirectUpload : public StopSignalsTest {
  protected:
    KilledDirectUpload()
        : StopSignalsTest(
              FtpTestServer::Options().Fault("throttle:STOR:8000000").Fault("refuse:rename")) {}

    bool DirectUploadUnderWay() const {
        return Eventually([&] {
            const std::vector<std::string> sent = m_server.Commands();
            std::error_code gone; // between the refused rename and the direct upload
            const std::uintmax_t held = fs::file_size(Host(), gone);
            // By its path or, from the walk's own connection, by its name in the folder.
            const bool direct = std::any_of(sent.begin(), sent.end(), [](const std::string& c) {
                return c == "STOR /www/big.bin" || c == "STOR big.bin";
            });
            return direct && !gone && held > 100000 && held < kBig - 1000;
        });
    }
};

struct DirectCase {
    const char* name;
    int cache;
    std::vector<std::string> options;
};

class KilledDirectUploads : public KilledDirectUpload,
                            public ::testing::WithParamInterface<DirectCase> {};

// Also on the walk's own connection without the cache, which names the file relative to its
// folder: the note must still name the host file the next run compares.
TEST_P(KilledDirectUploads, TheNextRunSendsTheMasterAgain) {
    const std::string document = Document(GetParam().cache);
    std::vector<std::string> args = GetParam().options;
    args.push_back(document);
    const auto now = fs::file_time_type::clock::now();
    WriteFile(Host(), m_old);
    fs::last_write_time(Host(), now - std::chrono::hours(2));
    WriteFile(Local(), m_master);
    fs::last_write_time(Local(), now - std::chrono::hours(1));
    {
        Child child(args);
        ASSERT_TRUE(DirectUploadUnderWay());
        child.Signal(SIGKILL);
        child.Wait(std::chrono::seconds(10));
    }
    EXPECT_EQ(RunProgram("veltrane-sync", args).exitCode, 0);
    EXPECT_TRUE(Holds(Local(), m_master));
    EXPECT_TRUE(Holds(Host(), m_master));
}

INSTANTIATE_TEST_SUITE_P(Kill, KilledDirectUploads,
                         ::testing::Values(DirectCase{"CacheOnPooled", 1, {}},
                                           DirectCase{
                                               "CacheOffOneConnection", 0, {"--parallel", "1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The black-hole comparison never lists the host, so no listing finds the part that a run
// killed mid-upload left there: the next run deletes it by the name the killed run noted.
TEST_F(SlowUploads, AKilledBlackHoleUploadLeavesNoPartOnTheHost) {
    const std::string document = Document(0, 10000, 2);
    WriteFile(Local(), m_master);
    {
        Child child({"--parallel", "1", document});
        ASSERT_TRUE(UploadUnderWay(100000));
        child.Signal(SIGKILL);
        child.Wait(std::chrono::seconds(10));
    }
    NextRunPutsTheMasterUp(document);
}

// A short upload whose part the host will not delete then (as a host that keeps a file another
// session has open): the part stays noted, and the next run deletes it.
class UndeletedBlackHolePart : public StopSignalsTest {
  protected:
    UndeletedBlackHolePart()
        : StopSignalsTest(
              FtpTestServer::Options().Fault("cut:STOR:100000:226*1").Fault("reply:DELE:550*1")) {}
};

TEST_F(UndeletedBlackHolePart, IsDeletedByTheNextRun) {
    const std::string document = Document(0, 10000, 2);
    WriteFile(Local(), m_master);
    EXPECT_NE(RunProgram("veltrane-sync", {document}).exitCode, 0);
    NextRunPutsTheMasterUp(document);
}

// The host stops taking data mid-file for longer than anyone waits: a second signal ends the
// run at once instead of waiting out the time-out.
class StalledUpload : public StopSignalsTest {
  protected:
    StalledUpload() : StopSignalsTest(FtpTestServer::Options().Fault("stall:STOR:200000:30")) {}
};

TEST_F(StalledUpload, ASecondSignalEndsTheRunAtOnce) {
    WriteFile(Host(), m_old);
    fs::last_write_time(Host(), fs::file_time_type::clock::now() - std::chrono::hours(2));
    EditMaster();
    Child child({Document(1, 60000)});
    ASSERT_TRUE(UploadUnderWay(150000));
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(std::chrono::milliseconds(500)), -1); // the worker waits on the host
    const auto second = Clock::now();
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(std::chrono::seconds(5)), 4);
    EXPECT_LT(Clock::now() - second, std::chrono::seconds(4));
    EXPECT_TRUE(Holds(Host(), m_old));
    EXPECT_TRUE(Holds(Local(), m_master));
}

class BusySite : public StopSignalsTest {
  protected:
    BusySite() : StopSignalsTest(FtpTestServer::Options()) {}
};

// While another run holds the site, veltrane-sync says so and ends with 6 before it logs on.
TEST_F(BusySite, ASecondRunEndsWithSix) {
    const std::string document = Document(1);
    WriteFile(Local(), m_master);
    const std::string lock =
        m_work / ("local/127.0.0.1_" + std::to_string(m_server.Port()) + ".tester.cache.lock");
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const ProgramResult busy = RunProgram("veltrane-sync", {document});
    EXPECT_EQ(busy.exitCode, 6) << busy.err;
    EXPECT_NE(busy.err.find("ERR>"), std::string::npos) << busy.err;
    EXPECT_EQ(m_server.CountCommands("USER"), 0);
    ::close(fd);
    EXPECT_EQ(RunProgram("veltrane-sync", {document}).exitCode, 0);
    EXPECT_TRUE(Holds(Host(), m_master));
}

} // namespace
