/*
 * Checks the small text helpers: cutting a list into tokens, finding the key that stands for a
 * file's type, matching names against a type list, and making control characters visible.
 */
#include "platform/text_utils.h"

#include <gtest/gtest.h>

TEST(TextUtils, TakeTokenKeepsTheBlankBeforeTheSeparator) {
    std::string text = "  a ,b", token;
    EXPECT_TRUE(TakeToken(text, token, ','));
    EXPECT_EQ(token, "a ");
    EXPECT_EQ(text, "b");
    // False means that no separator was left, yet the token is filled; a loop over tokens has to
    // use it before stopping.
    EXPECT_FALSE(TakeToken(text, token, ','));
    EXPECT_EQ(token, "b");
    EXPECT_EQ(text, "");
}

TEST(TextUtils, TypeKeys) {
    EXPECT_EQ(TypeKey("index.HTML"), ".HTML");
    EXPECT_EQ(TypeKey("Makefile"), "Makefile");
    EXPECT_EQ(TypeKey("a.tar.gz"), ".gz");
    EXPECT_EQ(TypeKey(".htaccess"), ".htaccess");
}

TEST(TextUtils, TypeListMatching) {
    // An empty entry ends the list, so ".pl" after ";;" is not reached. Blanks before an entry are
    // skipped, but one before a semicolon belongs to the entry: ".cgi " does not match a.cgi.
    struct Case {
        const char* name;
        const char* list;
        bool matches;
    } cases[] = {
        {"index.HTML", ".html;.htm", true}, {"cgi-bin", "bin;cgi-bin", true},
        {"bin", "cgi-bin", false},          {"a.cgi", ".cgi;;.pl", true},
        {"a.pl", ".cgi;;.pl", false},       {"a.pl", "", false},
        {"a.pl", " .cgi; .pl ", true},      {"a.cgi", ".cgi ;.pl", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesTypeList(c.name, c.list), c.matches) << c.name << " in " << c.list;
}

TEST(TextUtils, EscapeControlsLeavesTextAndEscapesWhatDrivesATerminal) {
    // C2 9B is U+009B, a control character despite its two bytes; C2 A0 beside it is a space and
    // stays.
    const std::pair<std::string, std::string> cases[] = {
        {"index.htm", "index.htm"},
        {"漢字 ｶﾅ.htm", "漢字 ｶﾅ.htm"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x9b"
         "31m",
         "c1\\u009b31m"},
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeControls(text), escaped) << text;
}
