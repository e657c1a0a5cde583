/*
 * Moves real files to the trash and looks at the files and records this leaves. SetUp leads
 * XDG_DATA_HOME into m_data, so the user's own trash is not touched, and m_site holds the files to
 * be moved. Trash() builds paths inside the resulting trash folder.
 */
#include "platform/trash.h"

#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Each test runs in its own process, so pointing XDG_DATA_HOME at a temporary folder is safe.
class TrashTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("XDG_DATA_HOME", (m_data / "share").c_str(), 1); }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }
    std::string Trash(const std::string& relative) const {
        return m_data / ("share/Trash/" + relative);
    }

    TempDir m_data;
    TempDir m_site;
};

TEST_F(TrashTest, FileGoesToTheHomeTrashWithARestorableRecord) {
    const std::string file = m_site / "a b%.htm";
    WriteFile(file, "old page");
    ASSERT_TRUE(MoveToTrash(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(Trash("files/a b%.htm")), "old page");
    const std::string info = ReadFile(Trash("info/a b%.htm.trashinfo"));
    // rfind from position 0 can match at the start alone, so this tests how the record begins.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // The path in the record is percent-encoded, a blank as %20 and "%" as %25, while the file in
    // the trash keeps its plain name.
    EXPECT_NE(info.find("/a%20b%25.htm\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;
}

TEST_F(TrashTest, SameNameTwiceKeepsBoth) {
    WriteFile(m_site / "x/index.htm", "first");
    WriteFile(m_site / "y/index.htm", "second");
    ASSERT_TRUE(MoveToTrash(m_site / "x/index.htm"));
    ASSERT_TRUE(MoveToTrash(m_site / "y/index.htm"));
    EXPECT_EQ(ReadFile(Trash("files/index.htm")), "first");
    // The number is added to the file and its record alike, which keeps the two paired.
    EXPECT_EQ(ReadFile(Trash("files/index.htm.2")), "second");
    EXPECT_TRUE(fs::exists(Trash("info/index.htm.2.trashinfo")));
}

TEST_F(TrashTest, MissingFileFailsAndLeavesNoRecord) {
    EXPECT_FALSE(MoveToTrash(m_site / "none.htm"));
    EXPECT_FALSE(fs::exists(Trash("info/none.htm.trashinfo")));
}

} // namespace
