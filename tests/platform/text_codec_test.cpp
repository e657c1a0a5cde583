/*
 * Checks conversion between UTF-8 and CP932 in both directions, the guess DecodeText makes for
 * text of unknown encoding, and the repair of broken UTF-8. The two converters report failure and
 * give no partial text, whereas DecodeText and WithValidUtf8 return something readable for any
 * input tested here.
 */
#include "platform/text_codec.h"

#include <gtest/gtest.h>

TEST(TextCodec, RoundTripsJapaneseAndWindowsOnlyCharacters) {
    // ﾌｧｲﾙ (half-width kana), 転送確認, and ～ ① ∥ that only the Windows mapping has.
    for (const std::string text : {"ﾌｧｲﾙ", "転送確認", "～①∥", "plain ascii"}) {
        std::string cp932, back;
        ASSERT_TRUE(Utf8ToCp932(text, cp932)) << text;
        ASSERT_TRUE(Cp932ToUtf8(cp932, back)) << text;
        EXPECT_EQ(back, text);
    }
    std::string kana;
    ASSERT_TRUE(Utf8ToCp932("ｱ", kana));
    EXPECT_EQ(kana, "\xB1");
}

TEST(TextCodec, UnrepresentableCharactersFailInsteadOfBecomingQuestionMarks) {
    std::string out = "untouched";
    EXPECT_FALSE(Utf8ToCp932("Müller", out));
    // A failed conversion empties the output, so the earlier text does not survive it.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80", out));
    EXPECT_FALSE(Utf8ToCp932("\xC3", out)) << "broken UTF-8";
    EXPECT_FALSE(Cp932ToUtf8("\x81", out)) << "a lone lead byte";
}

TEST(TextCodec, DecodeTextPrefersUtf8ThenCp932) {
    EXPECT_EQ(DecodeText("転送"), "転送");
    std::string cp932;
    ASSERT_TRUE(Utf8ToCp932("除外.txt", cp932));
    EXPECT_EQ(DecodeText(cp932), "除外.txt");
    // The lone 81 is valid in neither encoding, so U+FFFD, the bytes EF BF BD, takes its place.
    EXPECT_EQ(DecodeText("a\x81"), "a\xEF\xBF\xBD");
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "FtpServ"),
              "FtpServ")
        << "byte-order mark";
}

TEST(TextCodec, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("ｱ転😀"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF")) << "overlong";
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")) << "surrogate";
    EXPECT_FALSE(IsValidUtf8("\x82\xA0")) << "CP932 hiragana";
    EXPECT_FALSE(IsValidUtf8("\xF6\xBC\xAB\xA4")) << "past U+10FFFF";
    // Each bad byte is replaced singly: F6 BC AB A4 gives four marks and C0 a fifth, while E8 BB
    // A2 between them is kept.
    EXPECT_EQ(WithValidUtf8("a\xF6\xBC\xAB\xA4\xE8\xBB\xA2\xC0"),
              "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xE8\xBB\xA2\xEF\xBF\xBD");
}
