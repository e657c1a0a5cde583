#include "ftp/file_entry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>

namespace {

std::vector<std::string> SortedNames(CFileEntryList list) {
    list.Sort();
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list[i].m_strName);
    return names;
}

class LocalFolder : public ::testing::Test {
  protected:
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
    EXPECT_EQ(list[list.FindName(".htaccess")].m_dwAttributes & kAttrHidden, 0u);
}

TEST_F(LocalFolder, PatternsMatchOnlyStarAndQuestionMark) {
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
    list.Add(CFileEntry());
    EXPECT_FALSE(list.FillFromLocal(dir / "missing/*"));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(LocalFolder, FillFromPathKeepsTheMarkAndReadsTimesAndReadOnly) {
    const std::string path = dir / "a.htm";
    const utimbuf times{1000000000, 1100000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    CFileEntry entry;
    entry.m_nMark = 1;
    ASSERT_TRUE(entry.FillFromPath(path));
    EXPECT_EQ(entry.m_strName, "a.htm");
    EXPECT_EQ(entry.m_tLastAccess, 1000000000);
    EXPECT_EQ(entry.m_tLastWrite, 1100000000);
    EXPECT_EQ(entry.m_dwAttributes & kAttrReadOnly, kAttrReadOnly);
    EXPECT_EQ(entry.m_nMark, 1);

    CFileEntry sub;
    ASSERT_TRUE(sub.FillFromPath(dir / "s?b"));
    EXPECT_EQ(sub.m_strName, "sub");
    EXPECT_TRUE(sub.IsDirectory());
    EXPECT_EQ(sub.m_nSize, 0u);
    EXPECT_FALSE(sub.FillFromPath(dir / "missing.htm"));
    EXPECT_FALSE(sub.FillFromPath(dir / "missing*"));
}
