/*
 * Checks that a file is replaced by way of a hidden name in the target's own folder, and that the
 * target keeps its permissions.
 */
#include "platform/file_attributes.h"
#include "platform/file_contents.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

// What a replacement cut short leaves beside its target is hidden: a run never uploads it.
TEST(FileContents, AReplacementGoesThroughAHiddenFileBesideItsTarget) {
    for (const std::string target :
         {"/site/127.0.0.1.anonymous.cache", "/site/.htaccess", "page.htm"}) {
        const fs::path pattern = ReplacementTempPattern(target);
        EXPECT_EQ(pattern.parent_path(), fs::path(target).parent_path()) << target;
        std::string leaf = pattern.filename().string();
        // Sample characters take the place of the pattern's last six, so a finished name is
        // tested.
        leaf.replace(leaf.size() - 6, 6, "a1B2c3");
        EXPECT_TRUE(IsHiddenName(leaf)) << leaf;
    }

    TempDir dir;
    const std::string target = dir / "page.htm";
    WriteFile(target, "old");
    ::chmod(target.c_str(), 0600);
    // The target is already 0600, so the 0644 passed here must not widen it.
    ASSERT_TRUE(ReplaceFile(target, "new", 0644));
    EXPECT_EQ(ReadFile(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // One entry means the temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}
