#include "platform/data_folders.h"

#include <gtest/gtest.h>

TEST(DataFolders, SitLikeSiblingsOfTheProgramFolder) {
    EXPECT_EQ(DataFolder("/A/Prog/veltrane", "Log"), "/A/Log");
    EXPECT_EQ(DataFolder("/A/Prog/veltrane", "MySite"), "/A/MySite");
    EXPECT_EQ(ProgramFolder("/A/Prog/veltrane"), "/A/Prog/");
    EXPECT_EQ(DataFolder("/Prog/veltrane", "Cache"), "/Cache");
}

TEST(DataFolders, OfThisExecutable) {
    const std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(LogFolder(), DataFolder(exe, "Log"));
}
