// The watch on its worker against a real server: passes over the folders that changed, with
// no listing after the first pass, and the local tree's own rules for what is a change.
#include "site/folder_scope.h"
#include "site/folder_watch.h"
#include "site/sync_run_fixture.h"
#include "support/eventually.h"

#include <map>

namespace fs = std::filesystem;

namespace {

// Relative path -> content ("/" for a folder), leaving out the program's own files.
std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".cache") || name.ends_with(".lock"))
            continue;
        const std::string relative = fs::relative(entry.path(), root).string();
        tree[relative] = entry.is_directory() ? "/" : ReadFile(entry.path().string());
    }
    return tree;
}

TEST(FolderScope, LeadsToCoveredFoldersOnly) {
    FolderScope scope;
    scope.Add("a/b");
    scope.Add("a-b");
    struct Case {
        const char* folder;
        bool covers, leads;
    } cases[] = {{"", false, true},       {"a", false, true},  {"a/b", true, true},
                 {"a/b/c", false, false}, {"a-b", true, true}, {"a/bc", false, false},
                 {"b", false, false},     {"a/", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(scope.Covers(c.folder), c.covers) << c.folder;
        EXPECT_EQ(scope.Leads(c.folder), c.leads) << c.folder;
    }
    EXPECT_FALSE(FolderScope().Leads(""));
}

TEST(FolderWatch, EditorTemporaryNames) {
    for (const char* name : {"index.html~", "#index.html#", "4913", "5036", "a.html___jb_tmp___",
                             "a.html___jb_old___"})
        EXPECT_TRUE(IsEditorTemporaryName(name)) << name;
    for (const char* name : {"index.html", "4914", "2024", "#", "~a", "a#"})
        EXPECT_FALSE(IsEditorTemporaryName(name)) << name;
}

// The folders that changed, new folders whole, and nothing for temporaries or own files.
TEST(FolderWatch, NamesTheFoldersThatChanged) {
    TempDir root;
    fs::create_directories(root / "old/deep");
    FolderWatch watch(root.Path(), std::chrono::milliseconds(50), "own.cache");
    std::string error;
    ASSERT_TRUE(watch.Start(error)) << error;

    WriteFile(root / "own.cache.lock", "x"); // the program's own
    WriteFile(root / "old/.page.swp", "x");  // hidden: the run never sees it
    WriteFile(root / "old/deep/4913", "x");  // vim's write test
    for (int i = 0; i < 5 && !watch.Pending(); ++i)
        watch.Poll(50);
    EXPECT_FALSE(watch.Pending());

    WriteFile(root / "old/deep/page.htm", "x");
    fs::create_directories(root / "new/inner");
    WriteFile(root / "new/inner/file.htm", "x");
    ASSERT_TRUE(Eventually([&] {
        watch.Poll(20);
        return watch.Due();
    }));
    // Events still in flight for the new folder's file would only add covered folders.
    const FolderWatch::Pass pass = watch.Take();
    EXPECT_FALSE(pass.whole);
    EXPECT_TRUE(pass.folders.Covers("old/deep"));
    EXPECT_TRUE(pass.folders.Written("old/deep", "page.htm"));
    EXPECT_TRUE(pass.folders.Covers(""));
    EXPECT_TRUE(pass.folders.Covers("new"));
    EXPECT_TRUE(pass.folders.Covers("new/inner"));
    EXPECT_FALSE(pass.folders.Covers("old"));
    EXPECT_FALSE(watch.Pending());

    // A folder moved away is no longer watched; one moved in is, with what it holds.
    fs::rename(root / "new", root / "moved");
    WriteFile(root / "moved/inner/later.htm", "x");
    ASSERT_TRUE(Eventually([&] {
        watch.Poll(20);
        return watch.Due() && watch.Take().folders.Covers("moved/inner");
    }));
}

class SiteWatchTest : public SyncRunTest {
  protected:
    void StartWatch() {
        SyncEnvironment environment{&m_prompter, &m_output, {}, false};
        ASSERT_TRUE(m_site.StartWatch(environment, std::chrono::milliseconds(100)));
    }
    bool InStep() {
        return Eventually([&] {
            return SameTrees(m_local.Path(), Host("")) &&
                   m_site.Watch() == CSyncFtpSite::WatchState::Waiting;
        });
    }
    // A pass still under way renames its temporary files under the walk: not in step yet.
    static bool SameTrees(const std::string& one, const std::string& other) {
        try {
            return Tree(one) == Tree(other);
        } catch (const fs::filesystem_error&) {
            return false;
        }
    }
    std::int32_t Stop() {
        m_site.StopRequest();
        while (!m_site.WorkerEnded())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_site.ExitCode();
    }
    int Listings() const { return m_server.CountCommands("MLSD") + m_server.CountCommands("LIST"); }
};

TEST_F(SiteWatchTest, KeepsTheHostInStepWithoutListingAgain) {
    WriteFile(Local("index.htm"), "home");
    WriteFile(Local("img/logo.png"), "png");
    WriteFile(Local("img/deep/x.htm"), "x");
    StartWatch();
    ASSERT_TRUE(InStep()) << ::testing::PrintToString(m_output.lines);
    m_server.ClearCommands();

    // Saved again at once: within the time tolerance, same size.
    WriteFile(Local("index.htm"), "HOME");
    ASSERT_TRUE(InStep());
    EXPECT_EQ(m_server.CountCommands("STOR"), 1);
    // Only the root's files were looked at: img was passed over, not entered.
    EXPECT_EQ(m_site.Counters().filesProcessed, 1);

    // An editor's save: the new text under a temporary name, renamed over the file.
    WriteFile(Local("img/deep/.x.htm.swp"), "swap");
    WriteFile(Local("img/deep/x.htm.tmp~"), "new x");
    fs::rename(Local("img/deep/x.htm.tmp~"), Local("img/deep/x.htm"));
    fs::remove(Local("img/deep/.x.htm.swp"));
    ASSERT_TRUE(InStep());
    EXPECT_EQ(m_server.CountCommands("STOR"), 2);

    fs::create_directories(Local("news/2026"));
    WriteFile(Local("news/2026/a.htm"), "a");
    fs::rename(Local("img/logo.png"), Local("news/logo.png"));
    fs::remove_all(Local("img/deep"));
    ASSERT_TRUE(InStep());
    EXPECT_EQ(ReadFile(Host("news/logo.png")), "png");
    EXPECT_FALSE(fs::exists(Host("img/deep")));
    EXPECT_EQ(Listings(), 0) << ::testing::PrintToString(m_server.Commands());

    EXPECT_NE(Stop(), 0);
    // The watch held the site; the lock file goes with it.
    EXPECT_TRUE(Tree(m_local.Path()) == Tree(Host("")));
    for (const auto& entry : fs::directory_iterator(m_local.Path()))
        EXPECT_FALSE(entry.path().string().ends_with(".lock")) << entry.path();
}

TEST_F(SiteWatchTest, HostReferenceIsNotWatched) {
    m_site.Mirror().referenceSide = 1;
    SyncEnvironment environment{&m_prompter, &m_output, {}, false};
    EXPECT_FALSE(m_site.StartWatch(environment, std::chrono::milliseconds(100)));
}

} // namespace
