/*
 * Checks how the window program's arguments become a CommandLineInfo: switches turn the splash and
 * tip off or the run on, and the first other argument is the file name.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(CommandLine, SwitchesInAnyCaseAndOrderAndTheFirstFileName) {
    // A leading slash alone makes no switch, or "/home/u/MySite/a b.vlt" would be lost as a file
    // name. A lone "-" is a name too, and so is whatever follows "--".
    struct Case {
        Args args;
        std::string fileName;
        bool showSplash, showTip, runNow;
    } cases[] = {
        {{}, "", true, true, false},
        {{"site.vlt"}, "site.vlt", true, true, false},
        {{"/NoSplash", "/NoTip", "/DoSync", "a.vlt"}, "a.vlt", false, false, true},
        {{"/nosplash", "-NOTIP", "a.vlt", "/dosync"}, "a.vlt", false, false, true},
        {{"-DoSync", "/home/u/MySite/a b.vlt"}, "/home/u/MySite/a b.vlt", true, true, true},
        {{"--nosplash", "a.vlt"}, "a.vlt", false, true, false},
        {{"--", "-odd.vlt"}, "-odd.vlt", true, true, false},
        {{"-", "/DoSync"}, "-", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLineInfo info = ParseCommandLine(c.args);
        EXPECT_EQ(info.fileName, c.fileName);
        EXPECT_EQ(info.showSplash, c.showSplash);
        EXPECT_EQ(info.showTip, c.showTip);
        EXPECT_EQ(info.runNow, c.runNow);
    }
}

TEST(CommandLine, UnknownSwitchesAndLaterNamesAreKeptForTheCaller) {
    // Switches match as whole words: "/NoSplashX" is unknown and leaves the splash on. Parsing
    // goes on past unknown ones, so the final "/DoSync" still counts.
    const CommandLineInfo info =
        ParseCommandLine({"/p", "first.vlt", "-Embedding", "/NoSplashX", "second.vlt", "/DoSync"});
    EXPECT_EQ(info.fileName, "first.vlt");
    EXPECT_EQ(info.unknownSwitches, (Args{"/p", "-Embedding", "/NoSplashX"}));
    EXPECT_EQ(info.extraArguments, Args{"second.vlt"});
    EXPECT_TRUE(info.showSplash);
    EXPECT_TRUE(info.runNow);
}
