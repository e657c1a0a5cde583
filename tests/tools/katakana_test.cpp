#include "tool_test_support.h"
#include "write_limit.h"

#include "tools/katakana.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

TEST(Katakana, EveryCharacterAndEveryMarkedPair) {
    const std::string half = "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
    const std::string full =
        "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
        "ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    EXPECT_EQ(ToFullKana(half), full);
    // A voicing mark joins the kana before it only where a combined character is expected: ｶﾞ
    // gives ガ, but ｱﾞ stays two characters, ア゛. A mark standing alone is widened by itself.
    struct Case {
        const char* half;
        const char* full;
    } cases[] = {
        {"ｳﾞｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ",
         "ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        {"ｱﾞ ﾜﾞ ｶﾟ ﾞ", "ア゛ ワ゛ カ゜ ゛"},
        {"漢字とｶﾅ、end ｶ", "漢字とカナ、end カ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToFullKana(c.half), c.full) << c.half;
    EXPECT_TRUE(HasHalfKana("aｱ"));
    EXPECT_FALSE(HasHalfKana("アイウ漢字"));
}

TEST(Katakana, ConversionKeepsTheEncodingAndEveryOtherByte) {
    // In the CP932 row B6 DE, a kana and its mark, shrink to the one character 83 4B. In the
    // ISO-2022-JP row the escape to half-width katakana, ESC ( I, has to become ESC $ B as well.
    // Line ends and the UTF-8 byte order mark come through untouched.
    struct Case {
        const char* encoding;
        std::string in, out;
    } cases[] = {
        // 漢 is 8A BF in code page 932: its second byte is in the half-width range.
        {"CP932", "a\xB6\xDE\r\n\x8A\xBF\xB1 \xCA\xDF\n\xDE",
         "a\x83\x4B\r\n\x8A\xBF\x83\x41 \x83\x70\n\x81\x4A"},
        {"UTF-8", "\xEF\xBB\xBFx ｶﾞ\r\nｳﾞ\n", "\xEF\xBB\xBFx ガ\r\nヴ\n"},
        // EUC-JP: half-width katakana follow 8E; 漢 is B4 C1.
        {"EUC-JP-MS", "\x8E\xB6\x8E\xDE\r\n\xB4\xC1\x8E\xB1", "\xA5\xAC\r\n\xB4\xC1\xA5\xA2"},
        {"ISO-2022-JP-3", "a\x1B(I6^\x1B(B b\r\n\x1B$B4A\x1B(B",
         "a\x1B$B%,\x1B(B b\r\n\x1B$B4A\x1B(B"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(ConvertKatakanaBytes(c.in, c.encoding, out)) << c.encoding;
        EXPECT_EQ(out, c.out) << c.encoding;
        std::string again;
        // Converting the result again must report that nothing changed.
        EXPECT_FALSE(ConvertKatakanaBytes(out, c.encoding, again)) << c.encoding;
    }
}

TEST(Katakana, TheSearchListsEachLineAndTheConversionIsSafe) {
    TempDir site;
    WriteFile(site / "a.htm", Encoded(Page("ﾃｽﾄ\r\nなし"), "CP932"));
    WriteFile(site / "b.txt", "ok\nﾍﾟｰｼﾞ\n");
    WriteFile(site / "c.css", "ｶﾅ");
    CFindKatakana walker(CFindKatakana::Defaults());
    std::vector<std::string> found;
    walker.SetSink([&](const KatakanaLine& line) {
        found.push_back(line.file.substr(site.Path().size() + 1) + ":" + std::to_string(line.line) +
                        ":" + line.text);
    });
    walker.Start(site.Path());
    walker.Wait();
    EXPECT_EQ(found, (std::vector<std::string>{"a.htm:3:ﾃｽﾄ", "b.txt:2:ﾍﾟｰｼﾞ"}));

    chmod((site / "b.txt").c_str(), 0600);
    {
        WriteLimit limit(4);
        EXPECT_EQ(ConvertKatakanaFile(site / "b.txt"), ConvertResult::WriteFailed);
    }
    EXPECT_EQ(ReadFile(site / "b.txt"), "ok\nﾍﾟｰｼﾞ\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(site.Path()),
                            std::filesystem::directory_iterator()),
              3); // no temporary file left
    EXPECT_EQ(ConvertKatakanaFile(site / "b.txt"), ConvertResult::Converted);
    EXPECT_EQ(ReadFile(site / "b.txt"), "ok\nページ\n");
    struct stat info {};
    stat((site / "b.txt").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ConvertKatakanaFile(site / "b.txt"), ConvertResult::Unchanged);
    EXPECT_EQ(ConvertKatakanaFile(site / "none.txt"), ConvertResult::Unreadable);

    // A page its owner made read-only stays as it is.
    chmod((site / "a.htm").c_str(), 0444);
    const std::string before = ReadFile(site / "a.htm");
    EXPECT_EQ(ConvertKatakanaFile(site / "a.htm"), ConvertResult::WriteFailed);
    EXPECT_EQ(ReadFile(site / "a.htm"), before);
}

// A page saved in UTF-8 under an old Shift_JIS declaration: read as code page 932 its bytes
// would look like half-width katakana, and converting them would ruin the text.
TEST(Katakana, APageThatIsNotInItsDeclaredEncodingIsLeftAlone) {
    TempDir site;
    const std::string page = Page("日本語のﾃｽﾄ", "Shift_JIS");
    WriteFile(site / "a.htm", page);
    EXPECT_EQ(ConvertKatakanaFile(site / "a.htm"), ConvertResult::Unreadable);
    EXPECT_EQ(ReadFile(site / "a.htm"), page);
    // In its declared encoding it converts.
    WriteFile(site / "a.htm", Encoded(page, "CP932"));
    EXPECT_EQ(ConvertKatakanaFile(site / "a.htm"), ConvertResult::Converted);
    EXPECT_EQ(ReadFile(site / "a.htm"), Encoded(Page("日本語のテスト", "Shift_JIS"), "CP932"));
}

// What the mirror leaves alone the tools leave alone too: a folder link, and a link to a file
// outside the site. A link to a page of the site stays a link when that page is converted.
TEST(Katakana, LinksLeadNeitherOutOfTheSiteNorAwayFromThePage) {
    TempDir site, outside;
    WriteFile(outside / "x.htm", "ｶﾅ\n");
    WriteFile(site / "sub/index.htm", "ｶﾅ\n");
    namespace fs = std::filesystem;
    fs::create_directory_symlink(outside.Path(), site / "shared");
    fs::create_directory_symlink(site / "sub", site / "again");
    fs::create_symlink(outside / "x.htm", site / "linked.htm");
    fs::create_symlink("sub/index.htm", site / "alias.htm");
    CFindKatakana walker(CFindKatakana::Defaults());
    std::vector<std::string> found;
    walker.SetSink([&](const KatakanaLine& line) {
        found.push_back(line.file.substr(site.Path().size() + 1));
    });
    walker.Start(site.Path());
    walker.Wait();
    EXPECT_EQ(found, (std::vector<std::string>{"sub/index.htm", "alias.htm"}));

    EXPECT_EQ(ConvertKatakanaFile(site / "alias.htm"), ConvertResult::Converted);
    EXPECT_TRUE(fs::is_symlink(site / "alias.htm"));
    EXPECT_EQ(ReadFile(site / "sub/index.htm"), "カナ\n");
    EXPECT_EQ(ReadFile(outside / "x.htm"), "ｶﾅ\n");
}

} // namespace
