/*
 * Checks the JSON text built for single strings and for a whole object, byte for byte.
 */
#include "cli/json_writer.h"

#include <gtest/gtest.h>

TEST(JsonWriter, QuotesEscapesAndKeepsTheOutputValidUtf8) {
    // Control characters below 0x20 are escaped, while 0x7F passes as it is. Each byte that fits
    // no valid sequence becomes one U+FFFD, so the cut pair E6 97 gives two.
    struct Case {
        std::string text, json;
    } cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\r\t", R"("\n\r\t")"},
        {std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001f\x7F\""},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"ｻｲﾄ日本😀", "\"ｻｲﾄ日本😀\""},
        // A lone lead byte, a cut sequence and an overlong form.
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xE6\x97", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonQuote(c.text), c.json) << testing::PrintToString(c.text);
}

TEST(JsonWriter, ObjectMembersInOrderOnePerLine) {
    JsonObjectWriter json;
    // An empty object has no line break inside its braces. Finish leaves the writer usable:
    // members are added to the same one afterwards.
    EXPECT_EQ(json.Finish(), "{}\n");
    json.String("name", "a\"b");
    // The largest unsigned 32-bit value must not come out as -1.
    json.Number("capacity", 4294967295);
    json.Number("offset", -9);
    json.Boolean("on", true);
    json.Raw("list", "[1,2]");
    EXPECT_EQ(json.Finish(), "{\n"
                             "  \"name\": \"a\\\"b\",\n"
                             "  \"capacity\": 4294967295,\n"
                             "  \"offset\": -9,\n"
                             "  \"on\": true,\n"
                             "  \"list\": [1,2]\n"
                             "}\n");
}
