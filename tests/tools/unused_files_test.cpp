/*
 * Checks which files of a site are reported as linked from nowhere, and how such files are moved
 * aside. The search test builds a small site in which each file stands for one reason to be
 * reported or left out. The move tests make sure that no existing file is replaced and that a
 * failed move leaves the source in place.
 */
#include "tool_test_support.h"

#include "tools/file_move.h"
#include "tools/unused_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

std::vector<std::string> Unused(const std::string& root,
                                std::optional<SyncRules> site = std::nullopt) {
    CFindUnused walker;
    walker.SetSite(std::move(site));
    walker.Start(root);
    walker.Wait();
    std::vector<std::string> names;
    for (const KnownFile& file : walker.Unused())
        names.push_back(file.folder.substr(root.size() + 1) + file.name);
    return names;
}

TEST(UnusedFiles, FilesNoPageOrStyleSheetLinksTo) {
    TempDir site;
    // The link to the folder Docs/ must count as a use of Docs/index.htm, and /img/Caps.GIF is
    // taken from the site's root. The commented image does not count.
    WriteFile(site / "index.html", "<a href=\"Docs/\">d</a><link rel=stylesheet href=\"s.css\">\n"
                                   "<img src=\"img/used.gif?v=1#x\"><a href=\"#\">t</a>"
                                   "<a href=\"日本.htm\">j</a>\n"
                                   "<style>p { background: url(img/bg.png) }</style>\n"
                                   "<!-- <img src=\"img/commented.gif\"> -->\n"
                                   "<a href=\"/img/Caps.GIF\"></a>\n");
    WriteFile(site / "s.css", "body { background: url('img/from-css.png') }");
    WriteFile(site / "Docs/index.htm", "<img src=\"../img/big.jpg\" style=\"x\">");
    WriteFile(site / "日本.htm", "x");
    for (const char* name : {"used.gif", "bg.png", "from-css.png", "big.jpg", "Caps.GIF"})
        WriteFile(site / (std::string("img/") + name), "x");
    // Two bytes here and four in orphan.gif, so sorting by size puts orphan.gif first, where
    // sorting by name alone would not.
    WriteFile(site / "img/commented.gif", "xx");
    WriteFile(site / "img/orphan.gif", "xxxx");
    // A link from a page that is itself unused still counts, so its target is not reported.
    WriteFile(site / "orphan.htm", "<a href=\"img/orphan-linked-from-orphan.gif\"></a>");
    WriteFile(site / "img/orphan-linked-from-orphan.gif", "x");
    WriteFile(site / "notes.bak", "x");
    WriteFile(site / "Veltrane.exclude.txt", "x");
    // Nothing links to bookmark.htm, .hidden or the file already in 未使用, and the rules below do
    // not name them, yet they must not be reported.
    WriteFile(site / "bookmark.htm", "x");
    WriteFile(site / ".hidden", "x");
    WriteFile(site / "未使用/moved.gif", "x");
    SyncRules rules;
    rules.excludedNames = ".bak";
    rules.exclusionFileName = "Veltrane.exclude.txt";
    rules.includeDoubleByteNames = true;
    // By folder, then the largest first, then by name.
    const std::vector<std::string> expected = {"index.html", "orphan.htm", "img/orphan.gif",
                                               "img/commented.gif"};
    EXPECT_EQ(Unused(site.Path(), rules), expected);
}

TEST(UnusedFiles, MovingAsideNeverReplacesAFile) {
    TempDir site;
    WriteFile(site / "a.gif", "new");
    WriteFile(site / "未使用/a.gif", "old");
    WriteFile(site / "未使用/重複 (1) ～ a.gif", "older");
    std::string movedTo;
    // The plain name and number 1 are taken, so the first free number, 2, is used.
    ASSERT_EQ(MoveToUnusedFolder(site.Path(), "a.gif", &movedTo), MoveOutcome::Moved);
    EXPECT_EQ(movedTo, site / "未使用/重複 (2) ～ a.gif");
    EXPECT_EQ(ReadFile(movedTo), "new");
    EXPECT_EQ(ReadFile(site / "未使用/a.gif"), "old");
    EXPECT_EQ(ReadFile(site / "未使用/重複 (1) ～ a.gif"), "older");
    EXPECT_FALSE(std::filesystem::exists(site / "a.gif"));

    WriteFile(site / "b.gif", "b");
    TempDir other;
    ASSERT_EQ(MoveIntoFolder(site.Path(), "b.gif", other.Path()), MoveOutcome::Moved);
    EXPECT_EQ(ReadFile(other / "b.gif"), "b");
    EXPECT_EQ(MoveIntoFolder(site.Path(), "gone.gif", other.Path()), MoveOutcome::Failed);
}

TEST(UnusedFiles, AFolderThatCannotBeMadeFailsTheMove) {
    TempDir site;
    WriteFile(site / "a.gif", "x");
    // A plain file with the folder's name keeps the folder from being created.
    WriteFile(site / "未使用", "a file in the way");
    EXPECT_EQ(MoveToUnusedFolder(site.Path(), "a.gif"), MoveOutcome::Failed);
    EXPECT_EQ(ReadFile(site / "a.gif"), "x");
}

} // namespace
