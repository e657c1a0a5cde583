/*
 * Tests the steps that turn a page's bytes into link targets: choosing the encoding, decoding to
 * UTF-8, collecting links from HTML and style sheets with their line numbers, and resolving a link
 * against its page and base. Each step is tested on its own with tables of input and expected
 * output. Line numbers matter throughout, so decoding must not lose a line break even next to
 * damaged bytes.
 */
#include "tool_test_support.h"

#include "tools/html_document.h"
#include "tools/link_target.h"
#include "tools/page_encoding.h"

#include <gtest/gtest.h>

namespace {

// The half-width katakana at the end are single bytes in CP932 and pairs starting with 8E in
// EUC-JP, which detection by content has to tell apart.
const std::string kJapanese = "日本語のページ、ｶﾀｶﾅ";

TEST(PageEncoding, IsTakenFromTheMarkTheDeclarationOrTheContent) {
    // Declared names are mapped to the converter's own, so Shift_JIS gives CP932 and x-euc-jp
    // gives EUC-JP-MS. An unknown charset does not stop detection, and a UTF-16 declaration is not
    // followed, because a page whose declaration can be read as single bytes is not UTF-16.
    struct Case {
        std::string bytes, expected;
    } cases[] = {
        {"\xEF\xBB\xBF" + Page(kJapanese), "UTF-8"},
        {Page(kJapanese), "UTF-8"},
        {Encoded(Page(kJapanese, "Shift_JIS"), "CP932"), "CP932"},
        {Encoded("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-euc-jp\">" +
                     Page(kJapanese),
                 "EUC-JP-MS"),
         "EUC-JP-MS"},
        {Encoded(Page(kJapanese), "ISO-2022-JP-3"), "ISO-2022-JP-3"},
        {Encoded(Page(kJapanese), "EUC-JP-MS"), "EUC-JP-MS"},
        {Encoded(Page(kJapanese), "CP932"), "CP932"},
        // A template that claims UTF-8 over Shift_JIS text is read by its content.
        {Encoded(Page(kJapanese, "utf-8"), "CP932"), "CP932"},
        {Page("abc", "no-such-charset"), "UTF-8"},
        {Page(kJapanese, "UTF-16"), "UTF-8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectPageEncoding(c.bytes), c.expected) << c.bytes;
}

TEST(PageEncoding, DecodingKeepsTheLinesAndReplacesBadBytes) {
    for (const char* encoding : {"CP932", "EUC-JP-MS", "ISO-2022-JP-3"}) {
        const std::string text = "一行目\n" + kJapanese + "\n三行目";
        EXPECT_EQ(DecodePage(Encoded(text, encoding), encoding), text) << encoding;
    }
    // 82 opens a two-byte character, but a newline cannot complete it. Only the 82 is replaced by
    // U+FFFD; swallowing the newline too would shift the line numbers after it.
    EXPECT_EQ(DecodePage("a\x82\n", "CP932"), "a\xEF\xBF\xBD\n");
    EXPECT_EQ(DecodePage("\xEF\xBB\xBFok", "UTF-8"), "ok");
    // F6 cannot start a UTF-8 character and the three bytes after it are continuation bytes
    // without a start, so each of the four gets its own replacement character.
    EXPECT_EQ(DecodePage("<\xF6\xBC\xAB\xA4>", "UTF-8"),
              "<\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD>");
}

TEST(HtmlLinks, EveryUrlAttributeStyleAndRefreshButNoComment) {
    // Holds traps besides the real links: a commented link, a data attribute on a paragraph, which
    // is not a link there although it is one on object, blanks around a value, and a delay and
    // quotes in the refresh.
    const std::string page = "<html><head><base href=\"sub/\">\n"
                             "<meta http-equiv=\"refresh\" content=\"3; URL='next.htm'\">\n"
                             "<link rel=stylesheet href=a.css>\n"
                             "<style>\n body { background: url( \"bg.png\" ) }\n"
                             "@import 'more.css';\n</style></head>\n"
                             "<body background=\"paper.gif\">\n"
                             "<!-- <a href=\"commented.htm\">x</a> -->\n"
                             "<A HREF = \" spaced.htm \">x</A><img src=\"i.gif\" "
                             "srcset=\"s1.png 1x, s2.png 2x\">\n"
                             "<p style=\"background:url(inline.png)\" data=\"not-a-link\">\n"
                             "<object data=\"movie.swf\"></object><form action=\"send.cgi\">\n"
                             "<a href=\"a&amp;b.htm\">e</a>\n"
                             "</body></html>";
    const PageLinks links = ExtractHtmlLinks(page);
    EXPECT_EQ(links.baseHref, "sub/");
    std::vector<std::pair<std::string, int>> found;
    for (const PageLink& link : links.links)
        found.emplace_back(link.value, link.line);
    // Links come in page order with lines counted from 1. The srcset gives two entries, s1.png and
    // s2.png, without their 1x and 2x. The base address is reported apart from the list and is not
    // applied to the values.
    const std::vector<std::pair<std::string, int>> expected = {
        {"next.htm", 2},    {"a.css", 3},     {"bg.png", 5},   {"more.css", 6}, {"paper.gif", 8},
        {"spaced.htm", 10}, {"i.gif", 10},    {"s1.png", 10},  {"s2.png", 10},  {"inline.png", 11},
        {"movie.swf", 12},  {"send.cgi", 12}, {"a&b.htm", 13},
    };
    EXPECT_EQ(found, expected);
}

TEST(HtmlLinks, StyleSheetUrlsSkipComments) {
    // With 1 passed for the first line, yes.png on the second line is reported as 2. The comment's
    // line break still counts, and url(str) inside a quoted string is no link.
    const auto links = ExtractCssLinks("/* url(no.png) */\na { b: URL(yes.png) }\n"
                                       "@import url(\"imp.css\");\nc { content: \"url(str)\" }",
                                       1);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].value, "yes.png");
    EXPECT_EQ(links[0].line, 2);
    EXPECT_EQ(links[1].value, "imp.css");
    EXPECT_EQ(links[1].line, 3);
}

TEST(LinkTarget, ResolvesAgainstThePageAndItsBase) {
    // From dir/a.htm, "../../x.htm" climbs above the site and is Outside, while
    // "../img/x.gif?v=2#top" drops query and fragment and gives img/x.gif. A base replaces the
    // page's folder, so x.htm with base img/ gives img/x.htm. The site's root is a folder with no
    // segments. Links that only name a place or a query on the same page are Ignored, and a drive
    // letter is not taken for a scheme.
    struct Case {
        std::string link, page, base;
        LinkTarget::Kind kind;
        std::string where; // the segments joined with "/", or the URL
        bool folder = false;
    } cases[] = {
        {"b.htm", "dir/a.htm", "", LinkTarget::Local, "dir/b.htm"},
        {"../img/x.gif?v=2#top", "dir/a.htm", "", LinkTarget::Local, "img/x.gif"},
        {"/top.htm", "dir/sub/a.htm", "", LinkTarget::Local, "top.htm"},
        {"../../x.htm", "dir/a.htm", "", LinkTarget::Outside, ""},
        {"./", "dir/a.htm", "", LinkTarget::Local, "dir", true},
        {"..", "dir/a.htm", "", LinkTarget::Local, "", true},
        {"%E7%94%BB%20像.png", "a.htm", "", LinkTarget::Local, "画 像.png"},
        {"x.htm", "a.htm", "img/", LinkTarget::Local, "img/x.htm"},
        {"x.htm", "d/a.htm", "/other/", LinkTarget::Local, "other/x.htm"},
        {"x.htm", "a.htm", "http://example.invalid/base/", LinkTarget::External,
         "http://example.invalid/base/x.htm"},
        {"HTTP://h.invalid/p#frag", "a.htm", "", LinkTarget::External, "HTTP://h.invalid/p"},
        {"//h.invalid/p", "a.htm", "", LinkTarget::External, "http://h.invalid/p"},
        {"#top", "a.htm", "", LinkTarget::Ignored, ""},
        {"?q=1", "a.htm", "", LinkTarget::Ignored, ""},
        {"mailto:a@b.invalid", "a.htm", "", LinkTarget::Ignored, ""},
        {"javascript:void(0)", "a.htm", "", LinkTarget::Ignored, ""},
        {"C:/site/a.htm", "a.htm", "", LinkTarget::Local, "C:/site/a.htm"},
    };
    for (const Case& c : cases) {
        const LinkTarget target = ResolveLink(c.link, c.page, c.base, "UTF-8");
        EXPECT_EQ(target.kind, c.kind) << c.link;
        // The address and the segments run together into one string, so a target that wrongly
        // fills both fails the comparison.
        std::string where = target.url;
        for (const std::string& segment : target.segments)
            where += (where.empty() ? "" : "/") + segment;
        EXPECT_EQ(where, c.where) << c.link;
        EXPECT_EQ(target.folder, c.folder) << c.link;
    }
}

TEST(LinkTarget, PercentBytesOfAShiftJisPageMatchUtf8Names) {
    // "画" in code page 932 is 89 E6.
    const LinkTarget target = ResolveLink("%89%E6.png", "a.htm", "", "CP932");
    ASSERT_EQ(target.segments.size(), 1u);
    EXPECT_EQ(target.segments[0], "画.png");
}

} // namespace
