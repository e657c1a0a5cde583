/*
 * Pins down where data, log and shipped files are looked for, from the path of the executable and
 * the environment. Made-up paths are enough where the result is plain path arithmetic; temporary
 * folders stand in where the disk is examined. The tests that redirect environment variables put
 * them back or unset them at their end.
 */
#include "platform/data_folders.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

TEST(DataFolders, SitLikeSiblingsOfTheProgramFolder) {
    EXPECT_EQ(DataFolder("/A/Prog/veltrane", "Log"), "/A/Log");
    EXPECT_EQ(DataFolder("/A/Prog/veltrane", "MySite"), "/A/MySite");
    EXPECT_EQ(ProgramFolder("/A/Prog/veltrane"), "/A/Prog/");
    // With the program folder directly under the root, the parent is "/" itself; the result must
    // have one slash, not two or none.
    EXPECT_EQ(DataFolder("/Prog/veltrane", "Cache"), "/Cache");
}

TEST(DataFolders, BesideOnlyAProgramFolderWhoseParentTakesAFile) {
    TempDir dir;
    std::filesystem::create_directories(dir / "inst/Program");
    std::filesystem::create_directories(dir / "prefix/bin");
    EXPECT_TRUE(KeepsDataBeside(dir / "inst/Program/veltrane"));
    // ~/.local/bin: writable, but the data folders would litter ~/.local.
    EXPECT_FALSE(KeepsDataBeside(dir / "prefix/bin/veltrane"));
    // A program folder that does not exist gives false rather than an error.
    EXPECT_FALSE(KeepsDataBeside(dir / "missing/Program/veltrane"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "inst"), {}), 1)
        << "the probe file is removed";
}

TEST(DataFolders, XdgFoldersFallBackToTheHomeFolder) {
    const char* previousHome = std::getenv("HOME");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string home = previousHome != nullptr ? previousHome : "";
    setenv("HOME", "/home/u", 1);
    setenv("XDG_STATE_HOME", "/x/state", 1);
    EXPECT_EQ(XdgFolder("XDG_STATE_HOME", ".local/state"), "/x/state/veltrane");
    setenv("XDG_STATE_HOME", "relative/state", 1); // not absolute: ignored
    EXPECT_EQ(XdgFolder("XDG_STATE_HOME", ".local/state"), "/home/u/.local/state/veltrane");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(XdgFolder("XDG_STATE_HOME", ".local/state"), "/home/u/.local/state/veltrane");
    setenv("HOME", home.c_str(), 1);
}

TEST(DataFolders, ShippedFilesBesideTheProgramElseInShare) {
    TempDir dir;
    WriteFile(dir / "usr/share/veltrane/FtpServ.txt", "x");
    EXPECT_EQ(ShippedFile(dir / "usr/bin/veltrane", "FtpServ.txt"),
              dir / "usr/share/veltrane/FtpServ.txt");
    // The copy under share still exists, so this shows that the one beside the program wins.
    WriteFile(dir / "usr/bin/FtpServ.txt", "y");
    EXPECT_EQ(ShippedFile(dir / "usr/bin/veltrane", "FtpServ.txt"), dir / "usr/bin/FtpServ.txt");
}

TEST(DataFolders, OfThisExecutable) {
    const std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    // Test programs sit in build/tests, not in a Program folder.
    TempDir state;
    // LogFolder() creates the folder it returns, so it is led into a temporary folder and the
    // user's own state folder stays untouched.
    setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    EXPECT_EQ(LogFolder(), state / "veltrane/Log");
    EXPECT_TRUE(std::filesystem::is_directory(state / "veltrane/Log"));
    unsetenv("XDG_STATE_HOME");
}
