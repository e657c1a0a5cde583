/*
 * Checks the file attributes worked out from names, permissions and a stored archive state, on
 * real files in a temporary folder. A new file counts as archive until ClearArchive succeeds, and
 * again once its size or time differs. Tests that need the state stored are skipped where clearing
 * fails.
 */
#include "platform/file_attributes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

TEST(FileAttributes, HiddenNames) {
    // Exceptions to the leading-dot rule hold for the whole name: ".user.ini" is visible,
    // ".user.ini~" is hidden.
    const std::pair<const char*, bool> cases[] = {
        {".secret", true},    {".git", true},         {".htaccess", false},
        {".htpasswd", false}, {".well-known", false}, {"a.htm", false},
        {".", false},         {"..", false},          {"", false},
        {".user.ini", false}, {".user.ini~", true},   {".well-known.bak", true},
        {".ssh", true},       {".profile", true},     {".ftpquota", true},
    };
    for (const auto& [name, hidden] : cases)
        EXPECT_EQ(IsHiddenName(name), hidden) << name;
}

TEST(FileAttributes, ArchiveIsClearedUntilTheFileChanges) {
    TempDir dir;
    const std::string path = dir / "page.htm";
    WriteFile(path, "one");
    EXPECT_TRUE(IsArchive(path));
    if (!ClearArchive(path))
        GTEST_SKIP() << "no user extended attributes on this file system";
    EXPECT_FALSE(IsArchive(path));
    EXPECT_EQ(LocalAttributes(path, "page.htm"), kAttrNormal);

    WriteFile(path, "two"); // same size, new modification time
    // Both texts have three bytes and may be written within one second, so the time is set by hand
    // to make the change certain.
    const utimbuf later{2000000000, 2000000000};
    ASSERT_EQ(utime(path.c_str(), &later), 0);
    EXPECT_TRUE(IsArchive(path));
    ASSERT_TRUE(ClearArchive(path));
    WriteFile(path, "longer"); // a change within the same second still changes the size
    EXPECT_TRUE(IsArchive(path));
}

TEST(FileAttributes, NormalGivesWriteBackAndClearsArchive) {
    TempDir dir;
    const std::string path = dir / "ro.htm";
    WriteFile(path, "x");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The file was never cleared, so the archive bit accompanies the read-only one.
    EXPECT_EQ(LocalAttributes(path, "ro.htm"), kAttrReadOnly | kAttrArchive);
    if (!SetNormalAttributes(path))
        GTEST_SKIP() << "no user extended attributes on this file system";
    EXPECT_EQ(LocalAttributes(path, "ro.htm"), kAttrNormal);
}

TEST(FileAttributes, DirectoriesAndMissingFiles) {
    TempDir dir;
    // The hidden bit comes from the name passed as second argument, not from the path.
    EXPECT_EQ(LocalAttributes(dir.Path(), ".hidden"), kAttrDirectory | kAttrHidden);
    EXPECT_FALSE(IsArchive(dir.Path()));
    EXPECT_EQ(LocalAttributes(dir / "missing", "missing"), 0u);
    EXPECT_FALSE(ClearArchive(dir / "missing"));
}
