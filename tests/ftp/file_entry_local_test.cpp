/*
 * Checks how entries and lists are filled from the local disk, using real files in a temporary
 * folder. LocalFolder lays out the same small tree before each of its tests, and their expected
 * names depend on it, so a file added there changes several results. The link test builds a tree
 * of its own with symbolic links that lead back up. Where whole listings are compared they are
 * sorted first, because the file system promises no order.
 */
#include "ftp/file_entry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>

namespace {

// Takes the list by value, so sorting leaves the caller's list in its own order.
std::vector<std::string> SortedNames(CFileEntryList list) {
    list.Sort();
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list[i].m_strName);
    return names;
}

class LocalFolder : public ::testing::Test {
  protected:
    // "a[1].htm" shows that brackets are plain characters, README has no dot for "*.*" to match
    // literally, and the two dot-files differ in whether they count as hidden. The folder "sub"
    // comes into being with its file.
    void SetUp() override {
        WriteFile(dir / "a.htm", "12345");
        WriteFile(dir / "a[1].htm", "");
        WriteFile(dir / "README", "");
        WriteFile(dir / ".htaccess", "");
        WriteFile(dir / ".secret", "");
        WriteFile(dir / "sub/inner.htm", "");
    }
    TempDir dir;
};

} // namespace

TEST_F(LocalFolder, FillFromFolderTakesEveryEntryWithDotsAndAttributes) {
    CFileEntryList list;
    // "*.*" means every entry, even those without a dot such as README and sub.
    ASSERT_TRUE(list.FillFromLocal(dir / "*.*"));
    EXPECT_EQ(SortedNames(list), (std::vector<std::string>{".", "..", "sub", ".htaccess", ".secret",
                                                           "README", "a.htm", "a[1].htm"}));
    const CFileEntry& file = list[list.FindName("a.htm")];
    EXPECT_EQ(file.m_nSize, 5u);
    EXPECT_NE(file.m_tLastWrite, 0);
    EXPECT_EQ(file.m_nMark, 0);
    EXPECT_TRUE(list[list.FindName("sub")].IsDirectory());
    EXPECT_TRUE(list[list.FindName(".")].IsDirectory());
    EXPECT_EQ(list[list.FindName(".secret")].m_dwAttributes & kAttrHidden, kAttrHidden);
    // The exception among dot-files: marked hidden, .htaccess would vanish wherever hidden entries
    // are removed.
    EXPECT_EQ(list[list.FindName(".htaccess")].m_dwAttributes & kAttrHidden, 0u);
}

TEST_F(LocalFolder, PatternsMatchOnlyStarAndQuestionMark) {
    // "?" stands for exactly one character, so "?.htm" leaves out "a[1].htm". A pattern that
    // matches nothing still succeeds with an empty list, unlike a folder that does not exist.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"*.htm", {"a.htm", "a[1].htm"}},
        {"a[1].htm", {"a[1].htm"}},
        {"?.htm", {"a.htm"}},
        {"*", {".", "..", "sub", ".htaccess", ".secret", "README", "a.htm", "a[1].htm"}},
        {"none*", {}},
    };
    for (const auto& [pattern, names] : cases) {
        CFileEntryList list;
        EXPECT_TRUE(list.FillFromLocal(dir / pattern)) << pattern;
        EXPECT_EQ(SortedNames(list), names) << pattern;
    }
}

TEST_F(LocalFolder, MissingFolderFailsAndEmptiesTheList) {
    CFileEntryList list;
    // Gives the failing call something to clear; otherwise a count of 0 would prove nothing.
    list.Add(CFileEntry());
    EXPECT_FALSE(list.FillFromLocal(dir / "missing/*"));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(LocalFolder, FillFromPathKeepsTheMarkAndReadsTimesAndReadOnly) {
    const std::string path = dir / "a.htm";
    // Access time comes first, then modification time; two different values reveal a swap.
    const utimbuf times{1000000000, 1100000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    CFileEntry entry;
    // The mark is not a fact from the disk, so filling must leave it as it was.
    entry.m_nMark = 1;
    ASSERT_TRUE(entry.FillFromPath(path));
    EXPECT_EQ(entry.m_strName, "a.htm");
    EXPECT_EQ(entry.m_tLastAccess, 1000000000);
    EXPECT_EQ(entry.m_tLastWrite, 1100000000);
    EXPECT_EQ(entry.m_dwAttributes & kAttrReadOnly, kAttrReadOnly);
    EXPECT_EQ(entry.m_nMark, 1);

    CFileEntry sub;
    // A wildcard in the last part is resolved, and the entry gets the name found, not the pattern.
    // A folder's size is reported as 0 whatever the file system says.
    ASSERT_TRUE(sub.FillFromPath(dir / "s?b"));
    EXPECT_EQ(sub.m_strName, "sub");
    EXPECT_TRUE(sub.IsDirectory());
    EXPECT_EQ(sub.m_nSize, 0u);
    EXPECT_FALSE(sub.FillFromPath(dir / "missing.htm"));
    EXPECT_FALSE(sub.FillFromPath(dir / "missing*"));
}

TEST(LocalLinks, LinksBackUpTheTreeAreNoFoldersToEnter) {
    TempDir dir;
    const std::string site = dir / "site";
    WriteFile(site + "/a/page.htm", "");
    WriteFile(site + "/b/page.htm", "");
    WriteFile(dir / "shared/logo.png", "");
    WriteFile(site + "/real.htm", "x");
    // Target first, then the link. A relative target counts from the folder holding the link, so
    // ".." in site/a leads to site.
    const std::pair<std::string, std::string> links[] = {
        {".", site + "/self"},
        {"..", site + "/a/up"},
        {"/", site + "/a/top"},
        {"../b", site + "/a/tob"},
        {"../a", site + "/b/toa"},
        {dir / "shared", site + "/shared"},
        {"real.htm", site + "/alias.htm"},
    };
    for (const auto& [target, link] : links)
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;

    struct Case {
        std::string folder, name;
        bool directory;
    };
    // A link is no folder to enter when it leads to the listed folder or one above it on the path
    // taken. In site/a, "tob" leads to the sibling b and may be entered; inside site/a/tob, "toa"
    // leads back to a, and following it would go round without end.
    const Case cases[] = {
        {site, "self", false},           {site + "/a", "up", false},
        {site + "/a", "top", false},     {site + "/a", "tob", true}, // a sibling: walked once...
        {site + "/a/tob", "toa", false}, // ...but not back into the folder it came from
        {site, "shared", true},          // a folder elsewhere is walked as the user linked it
        {site, "alias.htm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + "/" + c.name);
        CFileEntryList list;
        ASSERT_TRUE(list.FillFromLocal(c.folder + "/*.*"));
        const int at = list.FindName(c.name);
        // A link that is not entered must still be listed; the check also guards the indexing
        // below.
        ASSERT_GE(at, 0);
        EXPECT_EQ(list[at].IsDirectory(), c.directory);
        if (!c.directory) {
            // A looping link is neither folder nor archive, so it is passed over both when walking
            // and when choosing files, while a link to a file counts as that file.
            EXPECT_EQ(list[at].IsArchive(), c.name == "alias.htm") << "a loop is never uploaded";
        }
    }
    CFileEntryList top;
    ASSERT_TRUE(top.FillFromLocal(site + "/*.*"));
    // The dot entries lead up the tree too but stay folders; the loop rule concerns links only.
    EXPECT_TRUE(top[top.FindName(".")].IsDirectory());
    EXPECT_TRUE(top[top.FindName("..")].IsDirectory());
    // The size is that of the target's one byte, not the eight characters of the link text.
    EXPECT_EQ(top[top.FindName("alias.htm")].m_nSize, 1u);
}
