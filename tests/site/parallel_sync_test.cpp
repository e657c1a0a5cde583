#include "site/sync_run_fixture.h"

#include "ftp/file_entry.h"
#include "ftp/transfer_temp_name.h"
#include "site/host_cache_file.h"
#include "support/gate_relay.h"
#include "support/random_bytes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Every regular file below `root` with its bytes, by relative path; the program's own files
// (the cache, the run lock) left out.
std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find(".cache") == std::string::npos &&
            name.find(".lock") == std::string::npos)
            files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path().string());
    }
    return files;
}

// True at the first file or folder below `root` whose name marks it as a transfer in progress,
// which after a finished or stopped run means that a part was left behind.
bool HoldsTempFile(const std::string& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (IsTransferTempName(entry.path().filename().string()))
            return true;
    return false;
}

// The records of a transfer log apart from the logon's.
std::multiset<std::string> Records(const std::string& path) {
    // Files can finish in a different order when several connections share the work, so the lines
    // are held sorted. A multiset keeps repeated lines, so a record logged twice does not pass for
    // one.
    std::multiset<std::string> records;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        if (line.rfind("LOGON,", 0) != 0 && line.rfind("=====", 0) != 0)
            records.insert(line);
    return records;
}

// What the cache holds of each entry, times apart (they are the moment of the upload).
std::set<std::string> CachedEntries(const HostCache& cache) {
    std::set<std::string> entries;
    for (const std::string& folder : cache.Folders()) {
        const CFileEntryList& listing = *cache.Find(folder);
        for (int i = 0; i < listing.GetCount(); ++i)
            entries.insert(folder + " " + listing[i].m_strName + " " +
                           std::to_string(listing[i].m_nSize) +
                           (listing[i].IsDirectory() ? " dir" : ""));
    }
    return entries;
}

// Holds copies, because the next run on the same site changes the site's own cache and counters
// before the comparison is made.
struct Outcome {
    std::multiset<std::string> records;
    std::set<std::string> cached;
    SyncCounters counters;
};

class ParallelSyncTest : public SyncRunTest {
  public:
    explicit ParallelSyncTest(const FtpTestServer::Options& options = {}) : SyncRunTest(options) {}

  protected:
    // A nested tree on one side: files of several sizes (one empty), and scripts, which go in
    // ASCII and get their permissions set by the site's defaults.
    static void MakeTree(const std::function<std::string(const std::string&)>& at) {
        // Runs on across the folders, so sizes differ from file to file: seed 0 gives 0 bytes, 1
        // gives 7919, 12 gives 95028 % 90000 = 5028. The count the tests expect is 5 folders of 4
        // binaries and one script, plus empty.htm: 26.
        int seed = 0;
        for (const char* folder : {"", "a/", "a/b/", "a/b/c/", "d/"}) {
            for (int i = 0; i < 4; ++i, ++seed)
                WriteFile(at(std::string(folder) + "f" + std::to_string(i) + ".bin"),
                          RandomBytes(std::size_t(seed) * 7919 % 90000, unsigned(seed)));
            WriteFile(at(std::string(folder) + "run.cgi"), "#!/bin/sh\n");
        }
        WriteFile(at("d/empty.htm"), "");
    }

    // Empties the side that receives and the cache, then runs once on `connections`.
    Outcome RunFromNothing(int connections, const std::string& receiving) {
        for (const auto& entry : fs::directory_iterator(receiving))
            fs::remove_all(entry.path());
        // A cache kept from the run before would still describe the files just removed, and the
        // run could then start from a wrong picture of the host.
        fs::remove(m_site.CacheFilePath(m_local.Path()));
        const std::string log = m_trash / ("transfer" + std::to_string(connections) + ".log");
        m_site.SetTransferLogPath(log);
        m_connections = connections;
        EXPECT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        return {Records(log), CachedEntries(m_site.Cache()), m_site.Counters()};
    }

    void ExpectSameOutcome(const Outcome& one, const Outcome& three) const {
        EXPECT_EQ(three.records, one.records);
        EXPECT_EQ(three.cached, one.cached);
        for (auto counter : {&SyncCounters::filesProcessed, &SyncCounters::dirsProcessed,
                             &SyncCounters::filesToHost, &SyncCounters::filesToLocal,
                             &SyncCounters::hostDirsCreated, &SyncCounters::localDirsCreated})
            EXPECT_EQ(three.counters.*counter, one.counters.*counter);
        EXPECT_EQ(three.counters.usedVolume, one.counters.usedVolume);
    }
};

TEST_F(ParallelSyncTest, AFirstMirrorOnThreeConnectionsLeavesWhatOneConnectionLeaves) {
    MakeTree([this](const std::string& path) { return Local(path); });
    // Files saved long ago, so that a missed time adjustment shows.
    const auto ageLocal = [this] {
        for (const auto& entry : fs::recursive_directory_iterator(m_local.Path()))
            if (entry.is_regular_file())
                Age(entry.path().string(), 86400);
    };
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        m_site.m_bCacheHostListings = cached;
        ageLocal();
        const Outcome one = RunFromNothing(1, Host(""));
        EXPECT_EQ(one.counters.filesToHost, 26);
        ageLocal();
        const Outcome three = RunFromNothing(3, Host(""));
        ExpectSameOutcome(one, three);
        EXPECT_EQ(m_server.CountCommands("USER"), 3);
        EXPECT_EQ(Tree(Host("")), Tree(m_local.Path()));
        if (!cached) {
            EXPECT_EQ(TimesApart(m_local.Path(), Host("")), std::vector<std::string>{});
        }
        EXPECT_EQ(fs::status(Host("a/b/run.cgi")).permissions() & fs::perms::owner_exec,
                  fs::perms::owner_exec);
        EXPECT_FALSE(HoldsTempFile(Host("")));

        // The next run finds everything in step. With the cache it opens no extra connection;
        // without, the extra ones read the five folders' listings ahead of the walk, and no
        // folder is listed twice.
        ASSERT_NE(RunOnce(), 0);
        EXPECT_EQ(m_server.CountCommands("STOR"), 0);
        EXPECT_EQ(m_server.CountCommands("USER"), cached ? 1 : 3);
        EXPECT_EQ(m_server.CountCommands("MLSD"), cached ? 0 : 5);
    }
}

TEST_F(ParallelSyncTest, ADownloadMirrorOnThreeConnectionsLeavesWhatOneConnectionLeaves) {
    MakeTree([this](const std::string& path) { return Host(path); });
    for (const auto& entry : fs::recursive_directory_iterator(Host("")))
        if (entry.is_regular_file())
            Age(entry.path(), 2 * 86400);
    m_site.Mirror().referenceSide = 1;
    const Outcome one = RunFromNothing(1, m_local.Path());
    EXPECT_EQ(one.counters.filesToLocal, 26);
    EXPECT_EQ(TimesApart(m_local.Path(), Host("")), std::vector<std::string>{});
    const Outcome three = RunFromNothing(3, m_local.Path());
    ExpectSameOutcome(one, three);
    EXPECT_EQ(Tree(m_local.Path()), Tree(Host("")));
    EXPECT_EQ(TimesApart(m_local.Path(), Host("")), std::vector<std::string>{});
    EXPECT_FALSE(HoldsTempFile(m_local.Path()));
}

// Without the cache the extra connections read folders' listings ahead of the walk. The walk
// still deletes what the host alone has, however deep, and sends what changed deep down.
TEST_F(ParallelSyncTest, ListingsReadAheadLeaveTheHostAsTheLocalSide) {
    MakeTree([this](const std::string& path) { return Local(path); });
    m_site.m_bCacheHostListings = false;
    m_connections = 3;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    WriteFile(Host("old/x/y/z.htm"), "host only");
    WriteFile(Host("a/old/q.htm"), "host only");
    WriteFile(Local("a/b/c/new.htm"), "new");
    fs::remove(Local("d/f0.bin"));

    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(Tree(Host("")), Tree(m_local.Path()));
    EXPECT_EQ(m_site.Counters().hostDirsDeleted, 4);
    EXPECT_EQ(m_server.CountCommands("USER"), 3);
}

// With the cache, what it does not hold is read ahead too: a first run on a site already on
// the host (or one after a killed run, whose cache is not trusted) lists each folder once and
// caches what one connection would.
TEST_F(ParallelSyncTest, FoldersTheCacheLacksAreReadAheadAndCached) {
    MakeTree([this](const std::string& path) { return Local(path); });
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    const auto runWithoutTheCacheFile = [this](int connections) {
        fs::remove(m_site.CacheFilePath(m_local.Path()));
        m_connections = connections;
        EXPECT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        return CachedEntries(m_site.Cache());
    };
    const std::set<std::string> cachedByOne = runWithoutTheCacheFile(1);
    ASSERT_EQ(m_server.CountCommands("MLSD"), 5);

    EXPECT_EQ(runWithoutTheCacheFile(3), cachedByOne);
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
    EXPECT_EQ(m_server.CountCommands("MLSD"), 5);
    EXPECT_EQ(m_server.CountCommands("USER"), 3);
}

// Read ahead, each folder is listed once, as a walk on one connection lists it: in a folder of
// many folders while the person takes a while over a file, and when host-only folders that
// the walk deletes (listing them itself) sort before the ones it goes into.
TEST_F(ParallelSyncTest, ListingsReadAheadListNoFolderTwice) {
    m_site.m_bCacheHostListings = false;
    for (int i = 0; i < 30; ++i)
        WriteFile(Local("f" + std::to_string(10 + i) + "/page.htm"), "page");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    SettingsStore().WriteInt("SyncProp/Confirm", "CopytoFile", 1);
    SettingsStore().WriteInt("SyncProp/Confirm", "AfterTrans", 1);
    bool asked = false;
    m_prompter.onConfirm = [&asked] {
        if (!std::exchange(asked, true))
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    std::map<int, int> listed;
    for (const int connections : {1, 3}) {
        m_connections = connections;
        asked = false;
        WriteFile(Host("0old/x/q.htm"), "host only");
        WriteFile(Local("f10/new" + std::to_string(connections) + ".htm"), "new");
        ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        EXPECT_TRUE(asked);
        EXPECT_EQ(Tree(Host("")), Tree(m_local.Path()));
        listed[connections] = m_server.CountCommands("MLSD");
    }
    EXPECT_EQ(listed[3], listed[1]);
}

class OneConnectionSyncTest : public ParallelSyncTest {
  public:
    OneConnectionSyncTest() : ParallelSyncTest(FtpTestServer::Options().MaxConnections(1)) {}
};

TEST_F(OneConnectionSyncTest, AHostThatTakesOneConnectionGetsTheWholeMirrorOnIt) {
    MakeTree([this](const std::string& path) { return Local(path); });
    m_connections = 3;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(Tree(Host("")), Tree(m_local.Path()));
    EXPECT_EQ(m_site.Counters().filesToHost, 26);
    EXPECT_TRUE(m_prompter.messages.empty()) << m_prompter.messages[0];

    // Without the cache the folders are listed ahead on connections the host refuses too.
    m_site.m_bCacheHostListings = false;
    WriteFile(Local("a/b/c/new.htm"), "new");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(Tree(Host("")), Tree(m_local.Path()));
    EXPECT_EQ(m_site.Counters().filesToHost, 1);
    EXPECT_TRUE(m_prompter.messages.empty()) << m_prompter.messages[0];
}

// The host lets the extra sessions in only once a file has landed: the run moves files on the
// main session meanwhile instead of waiting for their logons.
TEST_F(ParallelSyncTest, ExtraSessionsSlowToLogOnHoldNoFileUp) {
    for (int i = 0; i < 6; ++i)
        WriteFile(Local("f" + std::to_string(i) + ".bin"), RandomBytes(20000, unsigned(i)));
    // Through at once: the relay's own start check and the main session.
    const GateRelay relay(m_site.Connection().port, 2, Host("*.bin"));
    ASSERT_TRUE(relay.Started());
    m_site.Connection().port = static_cast<std::uint16_t>(relay.Port());
    m_connections = 3;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(Tree(Host("")), Tree(m_local.Path()));
    EXPECT_EQ(m_server.CountCommands("USER"), 3);
    EXPECT_TRUE(m_prompter.messages.empty()) << m_prompter.messages[0];
}

// A host that never lets an extra session in: without the cache the walk lists each folder
// itself, and the run ends without waiting out their logons (the connect time-out is long).
TEST_F(ParallelSyncTest, ExtraSessionsThatNeverGetInHoldNoRunsEndUp) {
    MakeTree([this](const std::string& path) { return Local(path); });
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    const GateRelay relay(m_site.Connection().port, 2, Host("never-there"));
    ASSERT_TRUE(relay.Started());
    m_site.Connection().port = static_cast<std::uint16_t>(relay.Port());
    m_site.Connection().connectTimeoutMs = 600000;
    m_site.Connection().controlTimeoutMs = 600000;
    m_site.m_bCacheHostListings = false;
    m_connections = 3;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(m_server.CountCommands("USER"), 1);
    EXPECT_EQ(m_server.CountCommands("MLSD"), 5);
    EXPECT_EQ(m_site.Counters().filesToHost, 0);
}

class SlowParallelSyncTest : public ParallelSyncTest {
  public:
    SlowParallelSyncTest()
        : ParallelSyncTest(FtpTestServer::Options().Fault("throttle:STOR:3000000")) {}
};

// Stopped while several files move, and "stop now" answered: no file is left in part on
// either side, and what arrived is whole.
TEST_F(SlowParallelSyncTest, AStopMidRunLeavesNoPartialFile) {
    constexpr std::size_t kSize = 400000;
    for (int i = 0; i < 8; ++i)
        WriteFile(Local("big/f" + std::to_string(i)), RandomBytes(kSize, unsigned(i)));
    m_connections = 3;
    m_prompter.messageAnswer = Prompter::AnswerYes;
    // RunOnce blocks until the run is over, so the stop has to come from a second thread. It waits
    // for two files in flight, and gives up waiting once the worker is done, so that a run that
    // ended early does not keep join waiting.
    std::thread stopper([this] {
        while (m_site.FilesInFlight().size() < 2 && !m_site.WorkerDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_site.StopRequest();
    });
    const std::int32_t result = RunOnce();
    stopper.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_site.RunEnd(), SyncRunEnd::Stopped);
    EXPECT_FALSE(HoldsTempFile(Host("")));
    EXPECT_FALSE(HoldsTempFile(m_local.Path()));
    const auto arrived = Tree(Host(""));
    // Fewer than all eight shows that the stop took effect before the work was finished.
    EXPECT_LT(arrived.size(), 8u);
    for (const auto& [path, bytes] : arrived)
        EXPECT_EQ(bytes.size(), kSize) << path;
}

// A forced end stops the files on every connection: once the worker has wound down, no part
// is left anywhere.
TEST_F(SlowParallelSyncTest, AForcedEndLeavesNoPartialFile) {
    for (int i = 0; i < 8; ++i)
        WriteFile(Local("big/f" + std::to_string(i)), RandomBytes(400000, unsigned(i)));
    m_connections = 3;
    // Start is called directly because the forced end must come from this thread while the worker
    // is still running; RunOnce would return too late.
    SyncEnvironment environment{&m_prompter, &m_output, {}, false, m_connections};
    ASSERT_TRUE(m_site.Start(environment));
    while (m_site.FilesInFlight().size() < 2 && !m_site.WorkerDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_site.ForcedEnd();
    // The run counts as ended at once, with exit code -1, although the worker may still be winding
    // down.
    EXPECT_TRUE(m_site.WorkerEnded());
    EXPECT_EQ(m_site.ExitCode(), -1);
    // WorkerEnded is already true here, but parts may still be there until the worker has wound
    // down, so the folders are inspected only after WorkerDone.
    while (!m_site.WorkerDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(HoldsTempFile(Host("")));
    EXPECT_FALSE(HoldsTempFile(m_local.Path()));
    for (const auto& [path, bytes] : Tree(Host("")))
        EXPECT_EQ(bytes.size(), 400000u) << path;
}

} // namespace
