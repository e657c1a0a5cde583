#include "site/sync_run_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// The four runs build on each other: each starts from the files, the cache and the counters'
// baseline that the one before left, so their order matters.
TEST_F(SyncRunTest, UploadMirrorThenNothingThenOneEditThenOneDeletion) {
    WriteFile(Local("index.htm"), "home");
    WriteFile(Local("img/logo.png"), "png");
    WriteFile(Local("img/deep/x.htm"), "x");
    WriteFile(Local("old.bak"), "excluded type");
    WriteFile(Local(".htaccess"), "deny");
    WriteFile(Local("kept/never.htm"), "permanent exclusion");
    WriteFile(Local("draft.htm"), "temporary exclusion");
    // The star makes an exclusion permanent, a plain line a temporary one; the full traversal at
    // the end tells them apart.
    WriteFile(Local("Veltrane.exclude.txt"), "*kept\r\ndraft.htm\r\n");
    WriteFile(Local("img/513.gif"), std::string(513, 'g'));    // two clusters of 512
    WriteFile(Local("empty.htm"), "");                         // none
    for (const char* name : {"a b.htm", "ｶﾅ.htm", "漢字.htm"}) // not plain names
        WriteFile(Local(name), "skipped");

    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(ReadFile(Host("index.htm")), "home");
    EXPECT_EQ(ReadFile(Host("img/deep/x.htm")), "x");
    EXPECT_EQ(ReadFile(Host(".htaccess")), "deny");
    for (const char* absent :
         {"old.bak", "kept", "draft.htm", "Veltrane.exclude.txt", "a b.htm", "ｶﾅ.htm", "漢字.htm"})
        EXPECT_FALSE(fs::exists(Host(absent))) << absent;
    const SyncCounters first = m_site.Counters();
    // The six are index.htm, logo.png, x.htm, .htaccess, 513.gif and empty.htm; the two folders
    // made are img and img/deep.
    EXPECT_EQ(first.filesToHost, 6);
    EXPECT_EQ(first.filesProcessed, 6);
    EXPECT_EQ(first.hostDirsCreated, 2);
    // Volume is counted in whole clusters of 512: four small files take one each (2048), the 513
    // bytes take two (1024) and the empty file none, which gives 3072.
    EXPECT_EQ(first.usedVolume, 4u * 512 + 1024 + 0 + 2u * 0);
    // The streamed text is evaluated only when the check fails, so messages[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(m_prompter.messages.empty()) << m_prompter.messages[0];

    // Nothing changed: nothing sent and, with the cache, no listing at all.
    ASSERT_NE(RunOnce(), 0);
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
    EXPECT_EQ(m_server.CountCommands("MLSD") + m_server.CountCommands("LIST"), 0);
    // Files are counted as processed when they are looked at, even if none is sent.
    EXPECT_EQ(m_site.Counters().filesProcessed, 6);

    WriteFile(Local("img/logo.png"), "new png");
    // The later time marks the file as changed even though it is rewritten moments after the first
    // run.
    Age(Local("img/logo.png"), -120);
    ASSERT_NE(RunOnce(), 0);
    EXPECT_EQ(m_server.CountCommands("STOR"), 1);
    EXPECT_EQ(ReadFile(Host("img/logo.png")), "new png");

    fs::remove(Local("img/deep/x.htm"));
    ASSERT_NE(RunOnce(), 0);
    EXPECT_FALSE(fs::exists(Host("img/deep/x.htm")));
    // The folder stays on the host because the local img/deep still exists, though now empty.
    EXPECT_TRUE(fs::exists(Host("img/deep")));
    EXPECT_EQ(m_site.Counters().hostFilesDeleted, 1);
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);

    // Full traversal passes over the temporary exclusion only.
    m_site.ToggleFullTraversal();
    ASSERT_NE(RunOnce(), 0);
    EXPECT_EQ(ReadFile(Host("draft.htm")), "temporary exclusion");
    EXPECT_FALSE(fs::exists(Host("kept")));
}

// The commands of a first upload of a nested tree: with the cache, a folder just made is not
// asked about again; without it, on a host that lists by path, a folder is entered and left
// with no CWD and no PWD.
namespace {

std::map<std::string, int> VerbCounts(const std::vector<std::string>& commands) {
    std::map<std::string, int> verbs;
    for (const std::string& command : commands)
        ++verbs[command.substr(0, command.find(' '))];
    return verbs;
}

} // namespace

TEST_F(SyncRunTest, AFirstUploadSendsNoCommandItDoesNotNeed) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        fs::remove_all(Host(""));
        fs::create_directory(Host(""));
        fs::remove_all(m_local.Path());
        WriteFile(Local("z.htm"), "z");
        WriteFile(Local("a/y.htm"), "y");
        WriteFile(Local("a/w.htm"), "w");
        WriteFile(Local("a/b/x.htm"), "x");
        for (const char* name : {"z.htm", "a/y.htm", "a/w.htm", "a/b/x.htm"})
            Age(Local(name), 86400);
        m_site.m_bCacheHostListings = cached;
        m_site.DiscardCache();
        ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        EXPECT_EQ(ReadFile(Host("a/b/x.htm")), "x");
        if (!cached) {
            EXPECT_EQ(TimesApart(m_local.Path(), Host("")), std::vector<std::string>{});
        }
        std::map<std::string, int> verbs = VerbCounts(m_server.Commands());
        EXPECT_EQ(verbs["MKD"], 2);
        // Without the cache the uploads' times are read back: a folder's single file alone, a
        // folder of several by one listing.
        EXPECT_EQ(verbs["MLST"], cached ? 0 : 2);
        EXPECT_EQ(verbs["MLSD"], cached ? 1 : 2);
        EXPECT_EQ(verbs["PWD"], 1) << "only at logon";
        // Into the root only: every command names its full path.
        EXPECT_EQ(verbs["CWD"], 1);

        // The local files took the host's times: nothing goes again.
        m_server.ClearCommands();
        ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        EXPECT_EQ(m_server.CountCommands("STOR"), 0);
    }
}

TEST_F(SyncRunTest, ADownloadMirrorSendsNoCommandItDoesNotNeed) {
    WriteFile(Host("a.htm"), "a");
    WriteFile(Host("d/b.htm"), "b");
    WriteFile(Host("d/c.htm"), "c");
    WriteFile(Host("d/e.htm"), "e");
    m_site.Mirror().referenceSide = 1;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(ReadFile(Local("d/e.htm")), "e");
    // Each folder's own listing only: the downloads changed nothing there. A folder is entered
    // without a CWD: its MLSD names it.
    EXPECT_EQ(m_server.CountCommands("MLSD"), 2);
    EXPECT_EQ(m_server.CountCommands("CWD"), 1) << "into the root only";
    // The listed size is what the received count is checked against.
    EXPECT_EQ(m_server.CountCommands("SIZE"), 0);

    // From a listing the cache kept, a folder is listed again once its files are in.
    fs::remove(Local("d/b.htm"));
    fs::remove(Local("d/c.htm"));
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(ReadFile(Local("d/c.htm")), "c");
    EXPECT_EQ(m_server.CountCommands("MLSD"), 1);
}

TEST_F(SyncRunTest, WithoutCaseConversionNamesDifferingInCaseAreTwoFiles) {
    // Turns on the question before a host file is deleted, so that kinds can show that the
    // deletion was asked about.
    SettingsStore().WriteInt("SyncProp/Confirm", "DeleteHostFile", 1);
    WriteFile(Local("A.htm"), "local");
    WriteFile(Host("a.htm"), "host");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(ReadFile(Host("A.htm")), "local");
    EXPECT_FALSE(fs::exists(Host("a.htm")));
    EXPECT_EQ(m_prompter.kinds, std::vector<int>{7}); // the deletion was offered
}

// A killed run's temporary file in a host folder whose local folder is gone does not keep the
// folder there, with the cache (which the killed run's mark has the next run distrust) or
// without it.
TEST_F(SyncRunTest, AFolderGoneLocallyGoesWithAKilledRunsLeftover) {
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        m_site.m_bCacheHostListings = cached;
        WriteFile(Local("sub/a.htm"), "a");
        ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        WriteFile(Host("sub/.veltrane-1-7.part"), "part of a killed run's upload");
        WriteFile(m_site.CacheFilePath(m_local.Path()) + ".lock", "running 1");
        fs::remove_all(Local("sub"));
        ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        EXPECT_FALSE(fs::exists(Host("sub"))) << ::testing::PrintToString(m_output.lines);
    }
}

// Each round gives the run one upload and one deletion, then compares which command reached the
// server first. The new file has another name in the second round, because new1.htm is already on
// the host by then.
TEST_F(SyncRunTest, DeletionOrderFollowsDelHostFirst) {
    for (bool first : {false, true}) {
        const std::string name = first ? "new2.htm" : "new1.htm";
        WriteFile(Local(name), "n");
        WriteFile(Host("gone.htm"), "g");
        m_delHostFirst = first;
        ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
        std::vector<std::string> order;
        // Searching backwards from position 0 can match only at the start, so this picks commands
        // that begin with STOR or DELE and keeps those four letters.
        for (const std::string& command : m_server.Commands())
            if (command.rfind("STOR", 0) == 0 || command.rfind("DELE", 0) == 0)
                order.push_back(command.substr(0, 4));
        // front() needs an element, and with fewer than two commands there would be no order to
        // compare.
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order.front(), first ? "DELE" : "STOR") << first;
        m_site.m_bCacheHostListings = 0; // the test changes the host behind the cache's back
    }
}

TEST_F(SyncRunTest, HostReferenceMirrorsDownAndTrashesWhatTheHostLacks) {
    m_site.Mirror().referenceSide = 1;
    WriteFile(Host("a.htm"), "from host");
    WriteFile(Host("sub/b.htm"), "b");
    WriteFile(Local("a.htm"), "stale");
    // An hour older than the host's copy, so the download is due.
    Age(Local("a.htm"), 3600);
    WriteFile(Local("extra.htm"), "not on host");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(ReadFile(Local("a.htm")), "from host");
    EXPECT_EQ(ReadFile(Local("sub/b.htm")), "b");
    EXPECT_FALSE(fs::exists(Local("extra.htm")));
    // SetUp points XDG_DATA_HOME at m_trash/share, which is where the trash is looked for.
    EXPECT_EQ(ReadFile(m_trash / "share/Trash/files/extra.htm"), "not on host");
    const SyncCounters counters = m_site.Counters();
    EXPECT_EQ(counters.filesToLocal, 2);
    EXPECT_EQ(counters.localDirsCreated, 1);
    EXPECT_EQ(counters.localFilesDeleted, 1);
    // Downloads and local deletions are confirmed by default.
    EXPECT_EQ(m_prompter.kinds, (std::vector<int>{4, 3, 3, 5})); // folders come first
    // No leftover partial files.
    for (const auto& entry : fs::directory_iterator(m_local.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos);
}

TEST_F(SyncRunTest, FailedDownloadKeepsTheGoodFile) {
    // This server drops the connection at RETR, so the download is started but cannot finish.
    FtpTestServer dropping({.closeOn = "RETR"});
    ASSERT_TRUE(dropping.Started()) << dropping.Error();
    dropping.Configure(m_site);
    // Configure has turned the site to the second server, which has no /www; with an empty host
    // folder the site works where a.htm is written, in that server's root.
    m_site.Mirror().hostFolder.clear();
    m_site.Mirror().referenceSide = 1;
    WriteFile(dropping.Root() + "/a.htm", "new version");
    WriteFile(Local("a.htm"), "good old version");
    Age(Local("a.htm"), 3600);
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_EQ(ReadFile(Local("a.htm")), "good old version");
    for (const auto& entry : fs::directory_iterator(m_local.Path()))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

// With referenceSide 2 files go up and nothing on the host is deleted. Folders are not sent: dir
// brings up one question per run, and the answer decides whether the run goes on.
TEST_F(SyncRunTest, BlackHoleUploadsArchivedFilesOnce) {
    m_site.Mirror().referenceSide = 2;
    m_site.Mirror().changeDetection = 1;
    WriteFile(Local("a.htm"), "a");
    WriteFile(Local("dir/b.htm"), "b");
    WriteFile(Host("host-only.htm"), "kept");
    ASSERT_NE(RunOnce(), 0);
    EXPECT_EQ(ReadFile(Host("a.htm")), "a");
    EXPECT_FALSE(fs::exists(Host("dir")));
    EXPECT_TRUE(fs::exists(Host("host-only.htm")));
    ASSERT_EQ(m_prompter.messages.size(), 1u); // the directory question
    ASSERT_NE(RunOnce(), 0);
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
    // Declining the directory question ends the run with 0, where yes let the two runs before
    // complete.
    m_prompter.messageAnswer = Prompter::AnswerNo;
    EXPECT_EQ(RunOnce(), 0);
}

TEST_F(SyncRunTest, BlackHoleLooksAtTheArchiveAttributeAlsoWithDetectionByTimes) {
    m_site.Mirror().referenceSide = 2;
    WriteFile(Local("a.htm"), "a");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(ReadFile(Host("a.htm")), "a");
}

TEST_F(SyncRunTest, ArchiveDetectionSendsAnEditedFileWhateverItsTime) {
    m_site.Mirror().changeDetection = 1;
    WriteFile(Local("a.htm"), "a");
    WriteFile(Local("b.htm"), "b");
    ASSERT_NE(RunOnce(), 0);
    WriteFile(Local("a.htm"), "edited");
    Age(Local("a.htm"), 3600); // older than the host's copy: by times it would stay
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(m_server.CountCommands("STOR"), 1);
    EXPECT_EQ(ReadFile(Host("a.htm")), "edited");
}

// The host's names are put in lower case first, so that both sides end up with the same names.
// Types listed in caseExemptTypes, by default .class, are left as they are.
TEST_F(SyncRunTest, CaseConversionRenamesOnTheHostBeforeDownloading) {
    m_site.Mirror().referenceSide = 1;
    m_site.Mirror().caseConversion = 1;
    WriteFile(Host("INDEX.HTM"), "i");
    WriteFile(Host("DOCS/A.HTM"), "a");
    WriteFile(Host("Main.class"), "java");
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_TRUE(fs::exists(Host("index.htm")));
    EXPECT_TRUE(fs::exists(Host("docs/a.htm")));
    EXPECT_EQ(ReadFile(Local("index.htm")), "i");
    EXPECT_EQ(ReadFile(Local("docs/a.htm")), "a");
    EXPECT_EQ(ReadFile(Local("Main.class")), "java"); // exempt type keeps its case
    // INDEX.HTM, the folder DOCS and A.HTM inside it; Main.class is not counted.
    EXPECT_EQ(m_site.Counters().renames, 3);
}

// Each case changes one thing in a working setup and expects the run to end with 0. The texts are
// compared only as far as the case gives them, so a short beginning is enough.
TEST_F(SyncRunTest, RunsThatEndWithExitCodeZero) {
    struct Case {
        const char* what;
        std::function<void(SyncRunTest&)> arrange;
        const char* message; // expected at the start of the first message, or "" for none
    };
    // In the case with /a/b/c the question is answered yes and the run still ends with 0, because
    // the parents are missing too; a single missing level, as in MissingHostFolderIsCreatedOnYes,
    // is created.
    const Case cases[] = {
        {"folder locally, file on the host",
         [](SyncRunTest& t) {
             WriteFile(t.Local("x/a.htm"), "a");
             WriteFile(t.Host("x"), "file");
         },
         ""},
        {"refused logon",
         [](SyncRunTest& t) { t.m_site.Connection().password = t.m_server.WrongPassword(); },
         "ﾛｸﾞｲﾝに失敗しました。"},
        {"host folder missing, creation declined",
         [](SyncRunTest& t) {
             t.m_site.Mirror().hostFolder = "/missing";
             t.m_prompter.messageAnswer = Prompter::AnswerNo;
         },
         "ｻｲﾄ側に指定されたﾃﾞｨﾚｸﾄﾘがありません。"},
        {"host folder two levels deep",
         [](SyncRunTest& t) { t.m_site.Mirror().hostFolder = "/a/b/c"; }, "ｻｲﾄ側に"},
        {"local folder missing",
         [](SyncRunTest& t) { t.m_site.Mirror().localFolder = t.Local("none"); },
         "ﾛｰｶﾙ側の指定された初期ﾃﾞｨﾚｸﾄﾘに移動できませんでした。"},
    };
    for (const auto& c : cases) {
        // ResetToNew at the end of a case wipes the connection and the folders, so they are set
        // again here, before arrange puts in its own change.
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(RunOnce(), 0) << c.what;
        const std::string first = m_prompter.messages.empty() ? "" : m_prompter.messages[0];
        EXPECT_EQ(first.substr(0, std::string(c.message).size()), c.message) << c.what;
        m_site.ResetToNew();
        // ResetToNew does not reach the prompter, so a case that answered no has to be undone
        // here, or the next one would decline as well.
        m_prompter.messageAnswer = Prompter::AnswerYes;
    }
}

TEST_F(SyncRunTest, MissingHostFolderIsCreatedOnYes) {
    m_site.Mirror().hostFolder = "/fresh";
    WriteFile(Local("a.htm"), "a");
    ASSERT_NE(RunOnce(), 0);
    EXPECT_EQ(ReadFile(m_server.Root() + "/fresh/a.htm"), "a");
}

// The stop comes while the first file is being asked about. That question is still answered yes,
// so one file is sent whole, and the run ends before the second.
TEST_F(SyncRunTest, StopBetweenFilesEndsWithZeroAndLogsOff) {
    // Uploads are asked about only with this setting on, and onConfirm is called from that
    // question.
    SettingsStore().WriteInt("SyncProp/Confirm", "CopytoFile", 1);
    SettingsStore().WriteInt("SyncProp/Confirm", "AfterTrans", 1);
    for (const char* name : {"a.htm", "b.htm", "c.htm"})
        WriteFile(Local(name), name);
    m_prompter.onConfirm = [this] { m_site.StopRequest(); };
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_EQ(m_server.CountCommands("STOR"), 1);
    EXPECT_EQ(m_output.lines.back(), "Internetを切断"); // logged off
    ASSERT_FALSE(m_prompter.messages.empty());
    EXPECT_EQ(m_prompter.messages.back(), "転送を中断しました。");
    EXPECT_FALSE(m_site.IsRunning());
}

TEST_F(SyncRunTest, UploadStoppedInsideTheFileLeavesNoCutCopyOnTheHost) {
    // 8 << 20 is 8388608 bytes, enough for progress to be reported while the file is still on its
    // way.
    WriteFile(Local("big.bin"), std::string(8 << 20, 'x'));
    m_output.onProgress = [this] { m_site.StopRequest(); }; // the stop question is answered yes
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_FALSE(fs::exists(Host("big.bin")));
    // Left in place, the callback would stop the second run too.
    m_output.onProgress = nullptr;
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    // The full size shows that the file was sent anew and that nothing of the broken upload was
    // taken for a finished copy.
    EXPECT_EQ(fs::file_size(Host("big.bin")), std::uintmax_t(8 << 20));
}

// The worker is held inside the upload question: asked tells the test that it got there, go lets
// it continue. In between the site is running for certain, so the refusals and the forced end do
// not depend on timing.
TEST_F(SyncRunTest, SecondStartIsRefusedAndForcedEndReportsAtOnce) {
    WriteFile(Local("a.htm"), "a");
    SettingsStore().WriteInt("SyncProp/Confirm", "CopytoFile", 1);
    std::promise<void> asked, go;
    // The worker outlives this body (the fixture's site joins it), so it holds its own future.
    m_prompter.onConfirm = [&asked, release = go.get_future().share()] {
        asked.set_value();
        release.wait();
    };
    SyncEnvironment environment{&m_prompter, &m_output, {}, false};
    ASSERT_TRUE(m_site.Start(environment));
    EXPECT_FALSE(m_site.Start(environment));
    std::vector<PlanStep> plan;
    EXPECT_EQ(m_site.Preview(environment, plan), 0); // nor a preview beside the run
    asked.get_future().wait();
    EXPECT_TRUE(m_site.IsRunning());
    m_site.ForcedEnd();
    // ForcedEnd reports the end at once, although the worker thread is still blocked in the
    // question.
    EXPECT_TRUE(m_site.WorkerEnded());
    EXPECT_EQ(m_site.ExitCode(), -1);
    EXPECT_FALSE(m_site.IsRunning());
    EXPECT_FALSE(m_site.Start(environment)); // the old worker is still winding down
    go.set_value();
    // The site's destructor waits for the worker.
}

// Splits a log at its CRLF line ends. A file that ends in CRLF gives no empty last record, and a
// last line without one is still kept: "a\r\nb" gives "a" and "b".
std::vector<std::string> RecordsOf(const std::string& path) {
    std::vector<std::string> records;
    const std::string text = ReadFile(path);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        records.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return records;
}

// The views read the job's state from their own thread while the worker runs, and a forced
// end takes the transfer log away from a worker that goes on for a while.
TEST_F(SyncRunTest, ReadsDuringARunShowItsStateAndAForcedEndClosesTheLog) {
    WriteFile(Local("a.htm"), "a");
    WriteFile(Local("b.htm"), "b");
    SettingsStore().WriteInt("SyncProp/Confirm", "CopytoFile", 1);
    const std::string logPath = m_trash / "site1218.txt";
    m_site.SetTransferLogPath(logPath);
    std::promise<void> asked, go;
    int confirms = 0;
    m_prompter.onConfirm = [&, release = go.get_future().share()] {
        // The question for a.htm passes straight through; the one for b.htm holds the worker, so
        // the state read below stands still.
        if (++confirms == 2) {
            asked.set_value();
            release.wait();
        }
    };
    ASSERT_TRUE(m_site.Start({&m_prompter, &m_output, {}, false}));
    asked.get_future().wait(); // a.htm is sent, b.htm is asked about

    EXPECT_EQ(m_site.Counters().filesToHost, 1);
    EXPECT_EQ(m_site.CurrentLocalFolder(), m_local.Path());
    EXPECT_EQ(m_site.CurrentHostFolder(), "/www");
    // The log is closed here while the worker waits. Once released it gets a yes for b.htm, but
    // nothing it does from then on may reach the file.
    m_site.ForcedEnd();
    EXPECT_EQ(m_site.ExitCode(), -1);
    go.set_value();
    // WorkerEnded is already true after a forced end, so it cannot tell when the thread has
    // finished; WorkerDone can. The wait also keeps the locals that the callback refers to alive
    // until then.
    while (!m_site.WorkerDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const std::vector<std::string> records = RecordsOf(logPath);
    const auto mentions = [&](const std::string& name) {
        return std::any_of(records.begin(), records.end(), [&](const std::string& record) {
            return record.find(name) != std::string::npos;
        });
    };
    EXPECT_TRUE(mentions("a.htm")) << ::testing::PrintToString(records);
    EXPECT_FALSE(mentions("b.htm")) << ::testing::PrintToString(records);
}

// Two runs append to the same log: seven records from the first and four from the second, where
// only a.cgi has changed and its CHMOD fails.
TEST_F(SyncRunTest, TransferLogRecordsEachOperationAndMarksFailures) {
    WriteFile(Local("a.cgi"), "#!/bin/sh\n");
    WriteFile(Local("dir/b.htm"), "b");
    WriteFile(Host("gone.htm"), "g");
    const std::string logPath = m_trash / "site0305.txt";
    m_site.SetTransferLogPath(logPath);
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);

    // A permission number the host refuses: the upload's CHMOD fails, the run goes on.
    WriteFile(Local("a.cgi"), "#!/bin/sh\nexit 0\n");
    Age(Local("a.cgi"), -120);
    m_site.Mirror().permissionNumber = 999;
    m_site.Mirror().ignoreTransferErrors = 1;
    m_site.SetTransferLogPath(logPath);
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);

    std::vector<std::string> records = RecordsOf(logPath);
    ASSERT_EQ(records.size(), 11u) << ::testing::PrintToString(records);
    // The first run's records start at index 0 and the second's at 7, so the logons are at 1 and
    // 8. Their date and time differ from run to run; once the beginning is checked, the record is
    // cut down to a fixed word for the comparison below.
    for (const int logon : {1, 8}) {
        EXPECT_EQ(records[logon - 1], "=====");
        EXPECT_EQ(records[logon].rfind("LOGON,127.0.0.1,20", 0), 0u) << records[logon];
        records[logon] = "LOGON";
    }
    const std::string root = m_local.Path();
    // By the default type lists a .cgi file goes as ASCII and gets a CHMOD after its upload, while
    // b.htm goes as BINARY and gets none. The star marks the operation that failed.
    const std::vector<std::string> expected = {
        "=====",
        "LOGON",
        "MKDIR,/www/dir",
        "COPYTO," + root + "/dir/b.htm,BINARY",
        "COPYTO," + root + "/a.cgi,ASCII",
        "CHMOD," + root + "/a.cgi",
        "DEL,/www/gone.htm",
        "=====",
        "LOGON",
        "COPYTO," + root + "/a.cgi,ASCII",
        "*CHMOD," + root + "/a.cgi",
    };
    EXPECT_EQ(records, expected);
    ASSERT_FALSE(m_prompter.messages.empty());
    // RunOnce cleared the messages, so this is the second run's own closing list of the errors it
    // passed over.
    EXPECT_EQ(m_prompter.messages.back(), "無視した転送エラー\n*CHMOD," + root + "/a.cgi");
}

TEST_F(SyncRunTest, LinksAreFollowedOnlyToFilesInsideTheLocalRoot) {
    TempDir outside;
    WriteFile(outside / "secret.txt", "private");
    WriteFile(outside / "dir/data.txt", "outside data");
    WriteFile(Local("index.htm"), "home");
    WriteFile(Local("sub/page.htm"), "page");
    WriteFile(Local("sub/deep/page.htm"), "deep");
    fs::create_directory_symlink("..", Local("sub/up"));          // a loop
    fs::create_directory_symlink("..", Local("sub/deep/up"));     // one back to a folder inside
    fs::create_directory_symlink(outside / "dir", Local("data")); // a folder out of the root
    fs::create_symlink(outside / "secret.txt", Local("secret.htm"));
    fs::create_symlink("index.htm", Local("alias.htm"));
    WriteFile(Host("data/host-only.htm"), "left alone");

    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(ReadFile(Host("alias.htm")), "home");
    EXPECT_EQ(ReadFile(Host("sub/page.htm")), "page");
    EXPECT_FALSE(fs::exists(Host("secret.htm")));
    EXPECT_FALSE(fs::exists(Host("sub/up")));
    EXPECT_FALSE(fs::exists(Host("sub/deep/up")));
    EXPECT_TRUE(fs::exists(Host("data/host-only.htm")));
    EXPECT_FALSE(fs::exists(Host("data/data.txt")));

    // The PC follows the host: nothing is deleted through a link, not even inside a folder that
    // goes to the trash.
    m_site.Mirror().referenceSide = 1;
    m_site.m_bCacheHostListings = 0;
    fs::remove_all(Host("sub"));
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_FALSE(fs::exists(Local("sub")));
    EXPECT_TRUE(fs::is_symlink(Local("data")));
    EXPECT_TRUE(fs::is_symlink(Local("secret.htm")));
    EXPECT_EQ(ReadFile(outside / "secret.txt"), "private");
    EXPECT_EQ(ReadFile(outside / "dir/data.txt"), "outside data");
    EXPECT_FALSE(fs::exists(outside / "dir/host-only.htm")); // nothing written through a link
    EXPECT_EQ(ReadFile(Local("index.htm")), "home");
}

// Compares a preview's plan with what the live run then does, and checks that the preview left no
// trace: no writing command, no cache file and no log.
TEST_F(SyncRunTest, PreviewWritesNothingAndTheLiveRunAfterItStillCaches) {
    WriteFile(Local("new.htm"), "n");
    WriteFile(Local("dir/inner.cgi"), "c");
    WriteFile(Host("gone.htm"), "g");
    m_site.Mirror().timeDifference = "veltrtdf.htm"; // measured: a probe upload and deletion
    const std::string logPath = m_trash / "transfer.txt";
    m_site.SetTransferLogPath(logPath);
    m_server.ClearCommands();
    SyncEnvironment environment{&m_prompter, &m_output, {}, false};
    std::vector<PlanStep> steps;
    ASSERT_NE(m_site.Preview(environment, steps), 0) << ::testing::PrintToString(m_output.lines);
    std::vector<std::string> plan;
    for (const PlanStep& step : steps)
        plan.push_back(step.Text());
    // The vector below reads plan[0], so an empty plan has to end the test here.
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan[0].rfind("assume time difference 0", 0), 0u) << plan[0];
    // The first step's text is checked only by its beginning and then taken over as it is. The
    // rest is in order: a folder before its contents, subfolders before the root's own files, and
    // deletions last, as the environment's false for host deletions first asks.
    const std::vector<std::string> expected = {
        plan[0],
        "mkdir /www/dir",
        "upload " + Local("dir/inner.cgi") + " -> /www/dir/inner.cgi",
        "chmod 755 /www/dir/inner.cgi",
        "upload " + Local("new.htm") + " -> /www/new.htm",
        "delete /www/gone.htm",
    };
    EXPECT_EQ(plan, expected);
    // Step 2 is the upload of inner.cgi, after the time difference and the mkdir; the file holds
    // one byte.
    EXPECT_EQ(steps[2].bytes, 1); // the upload's size, for a run's totals
    for (const char* verb : {"STOR", "DELE", "MKD", "RMD", "RNFR", "SITE", "MFMT"})
        EXPECT_EQ(m_server.CountCommands(verb), 0) << verb;
    EXPECT_TRUE(fs::exists(Host("gone.htm")));
    EXPECT_FALSE(fs::exists(Host("new.htm")));
    const std::string cacheFile = m_site.CacheFilePath(m_local.Path());
    EXPECT_FALSE(fs::exists(cacheFile));
    EXPECT_FALSE(fs::exists(logPath));

    // The live run measures, mirrors, and keeps the cache: the next run lists no folder, and
    // only the probe it measures with is asked for.
    m_site.SetTransferLogPath(logPath);
    ASSERT_NE(RunOnce(), 0) << ::testing::PrintToString(m_output.lines);
    EXPECT_EQ(m_server.CountCommands("STOR"), 3); // the probe and the two files
    EXPECT_TRUE(fs::exists(cacheFile));
    EXPECT_TRUE(fs::exists(logPath));
    ASSERT_NE(RunOnce(), 0);
    EXPECT_EQ(m_server.CountCommands("MLSD") + m_server.CountCommands("LIST"), 0);
    // The time difference is measured again in each run, so this one MLST for the probe remains
    // even when the cache answers the rest.
    EXPECT_EQ(m_server.CountCommands("MLST"), 1);
}

} // namespace
