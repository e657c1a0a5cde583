/*
 * Checks how exclusion text becomes a list of names, first from strings in memory and then from a
 * file in a folder, with full traversal off and on.
 */
#include "site/exclusion_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(ExclusionFile, PermanentAndTemporaryNamesByTraversal) {
    // Mixes both line ends with an empty line and a lone star, which give no name, and a last line
    // without an end, which does.
    const std::string text = "*cgi-bin\r\ntest.htm\r\n\r\n*\nlast";
    EXPECT_EQ(ParseExclusionText(text, false), (Names{"cgi-bin", "test.htm", "last"}));
    EXPECT_EQ(ParseExclusionText(text, true), (Names{"cgi-bin"}));
}

TEST(ExclusionFile, ReadsUtf8AndCp932Alike) {
    // "*画像" and "ﾃｽﾄ.htm" in each encoding, with each line-end style.
    const std::string utf8 = "\xEF\xBB\xBF*\xE7\x94\xBB\xE5\x83\x8F\r\n\xEF\xBE\x83\xEF\xBD\xBD"
                             "\xEF\xBE\x84.htm\n";
    // Half-width kana take one byte each here but three in UTF-8, so equal results show that both
    // were decoded.
    const std::string cp932 = "*\x89\xE6\x91\x9C\n\xC3\xBD\xC4.htm\r\n";
    const Names expected{"\xE7\x94\xBB\xE5\x83\x8F", "\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84.htm"};
    EXPECT_EQ(ParseExclusionText(utf8, false), expected);
    EXPECT_EQ(ParseExclusionText(cp932, false), expected);
}

TEST(ExclusionFile, ReadsTheFolderFileAndToleratesItsAbsence) {
    TempDir dir;
    EXPECT_TRUE(ReadExclusionFile(dir.Path(), "Veltrane.exclude.txt", false).empty());
    WriteFile(dir / "Veltrane.exclude.txt", "*img\r\ntmp\r\n");
    EXPECT_EQ(ReadExclusionFile(dir.Path(), "Veltrane.exclude.txt", false), (Names{"img", "tmp"}));
    EXPECT_EQ(ReadExclusionFile(dir.Path(), "Veltrane.exclude.txt", true), (Names{"img"}));

    // The name comes with the site document: one that leads out of the folder names no file.
    WriteFile(dir / "sub/x", "");
    // The first name would reach the file written above, so its empty result shows the name being
    // refused.
    for (const char* name : {"../Veltrane.exclude.txt", "sub/../Veltrane.exclude.txt", ".."})
        EXPECT_TRUE(ReadExclusionFile(dir / "sub", name, false).empty()) << name;
}

} // namespace
