/*
 * Checks how links with the file: scheme are found in a page, turned into relative ones and
 * written back. The tests go from the inside out: first the search over bytes in memory, then the
 * relative form of single links, then the conversion of files on disk and the walk over a whole
 * folder. Expected texts are written in UTF-8 and encoded for the page, so one text serves several
 * encodings. The tests that need files make a folder of their own and share nothing with each
 * other.
 */
#include "tool_test_support.h"
#include "write_limit.h"

#include "tools/local_links.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Joins line and value, as in "3:file:...", so that one vector comparison checks the place, the
// text and the order of the links.
std::vector<std::string> Values(const std::string& bytes, const std::string& encoding) {
    std::vector<std::string> values;
    for (const LocalLinkValue& link : FindLocalLinks(bytes, encoding))
        values.push_back(std::to_string(link.line) + ":" + link.value);
    return values;
}

TEST(LocalLinkSearch, EveryFileSchemeValueInAnyAttribute) {
    const std::string page = "<a href=\"file:///s/a.htm\">a</a> <img src=\"FILE:///s/b.gif\">\n"
                             "<a href=\"\"></a><a href=\"file://localhost/s/c.htm\">\n"
                             "<a href=file:\\\\C:\\site\\d.htm>d</a><a href=\"file:/s/e.htm\">\n"
                             "<!-- <a href=\"file:///s/commented.htm\"> -->\n"
                             "<a title=\"日本語\" href=\"file:///s/写真&amp;1.jpg\">f</a>\n";
    // The scheme keeps its case and the backslashes stay, while the entity is decoded: "&amp;amp;"
    // in the page is "&" in the value.
    const std::vector<std::string> expected = {
        "1:file:///s/a.htm", "1:FILE:///s/b.gif", "2:file://localhost/s/c.htm",
        "3:file:\\\\C:\\site\\d.htm", "5:file:///s/写真&1.jpg"};
    // One expected list serves all four encodings because the values come back in UTF-8.
    // ISO-2022-JP is the hard one: inside its escape sequences, the bytes of a character can equal
    // ASCII quotes or angle brackets.
    for (const char* encoding : {"UTF-8", "CP932", "EUC-JP-MS", "ISO-2022-JP-3"})
        EXPECT_EQ(Values(Encoded(page, encoding), encoding), expected) << encoding;
}

TEST(LocalLinkSearch, RelativeFormsFromThePage) {
    // The page lies one folder below the root, so a target beside that folder needs one "../":
    // /s/site/img/a.gif becomes ../img/a.gif.
    const std::string root = "/s/site/", page = "/s/site/dir/page.htm";
    // An empty `relative` marks a link that must be refused. The "./" in front of a:b.htm keeps
    // the colon from being read as the end of a scheme, and "./" for the page's own folder is
    // needed because an empty link would mean the page itself. An escaped space stays %20 and a
    // bare one becomes %20, but %E5%86%99 comes back as the character it encodes.
    struct Case {
        const char* link;
        const char* relative;
    } cases[] = {
        {"file:///s/site/img/a.gif", "../img/a.gif"},
        {"file:///s/site/dir/b.htm", "b.htm"},
        {"file:///s/site/dir/sub/c.htm", "sub/c.htm"},
        {"file:///s/site/dir/im:/x.htm", "./im:/x.htm"},
        {"file:///s/site/dir/a:b.htm", "./a:b.htm"},
        {"file:///s/site/", "../"},
        {"file:///s/site/dir/page.htm", "page.htm"},
        {"file:///s/site/dir/", "./"},
        {"file://localhost/s/site/img/a%20b.gif", "../img/a%20b.gif"},
        {"FILE:///s/site/img/写真 1.jpg", "../img/写真%201.jpg"},
        {"file:///s/site/img/%E5%86%99.jpg", "../img/写.jpg"},
        {"file:\\\\\\s\\site\\dir\\b.htm", "b.htm"},
        {"file:///s/site/a.htm?x=1#top", "../a.htm?x=1#top"},
        {"file:///C:/site/a.htm", ""},
        {"file://C|/site/a.htm", ""},
        {"file:///s/other/a.htm", ""},
        {"file:///s/site/../other/a.htm", ""},
        {"file://server/s/site/a.htm", ""},
        {"http://h.invalid/a.htm", ""},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(RelativeLink(c.link, page, root, "UTF-8", reason), c.relative) << c.link;
        // A reason must be given exactly when there is no relative form; a converted link with a
        // reason fails too.
        EXPECT_EQ(reason.empty(), *c.relative != '\0') << c.link;
    }
}

TEST(LocalLinkSearch, ConversionChangesOnlyThatLinkByteForByte) {
    TempDir dir;
    const std::string root = dir / "site/";
    const std::string file = "file://" + root;
    // The link to convert occurs twice, and both are to change. The odd spaces, the mixed line
    // ends, the single quotes and the other link are there to show up any rewriting of the rest.
    const std::string page = "<P>画像</P>\r\n<a  href = \"" + file + "img/a.gif\" >画像</a>  " +
                             "<img src='" + file + "x.gif'>\r\n   <a href=\"" + file +
                             "img/a.gif\">again</a>\n";
    const std::string path = root + "dir/p.htm";
    WriteFile(path, Encoded(page, "CP932"));
    ASSERT_EQ(ConvertLocalLink(path, root, file + "img/a.gif"), RewriteResult::Done);
    const std::string expected =
        "<P>画像</P>\r\n<a  href = \"../img/a.gif\" >画像</a>  <img src='" + file +
        "x.gif'>\r\n   <a href=\"../img/a.gif\">again</a>\n";
    EXPECT_EQ(ReadFile(path), Encoded(expected, "CP932"));
    // A conversion that succeeds leaves no backup, which would block the next one with
    // BackupExists.
    EXPECT_FALSE(std::filesystem::exists(path + ".Veltrane.bak"));
    // Both occurrences are relative by now, so the same request finds nothing.
    EXPECT_EQ(ConvertLocalLink(path, root, file + "img/a.gif"), RewriteResult::NotFound);

    // Here the link itself holds two-byte characters, so the new value has to go in with the right
    // escape sequences around it.
    const std::string jis = Encoded("<a href=\"" + file + "写真.jpg\">写真</a>\n", "ISO-2022-JP-3");
    WriteFile(root + "jis.htm", jis);
    ASSERT_EQ(ConvertLocalLink(root + "jis.htm", root, file + "写真.jpg"), RewriteResult::Done);
    EXPECT_EQ(ReadFile(root + "jis.htm"),
              Encoded("<a href=\"写真.jpg\">写真</a>\n", "ISO-2022-JP-3"));
}

// A page reached through a link is rewritten where it lies, with links for its own folder, and
// the link stays a link.
TEST(LocalLinkSearch, ThroughALinkThePageItLeadsToIsRewritten) {
    TempDir dir;
    const std::string root = dir / "site/";
    const std::string file = "file://" + root;
    WriteFile(root + "sub/p.htm", "<a href=\"" + file + "img/a.gif\">a</a>\n");
    // The target is relative to the folder the link is in, which is the root.
    std::filesystem::create_symlink("sub/p.htm", root + "alias.htm");
    ASSERT_EQ(ConvertLocalLink(root + "alias.htm", root, file + "img/a.gif"), RewriteResult::Done);
    EXPECT_TRUE(std::filesystem::is_symlink(root + "alias.htm"));
    // From sub/ the image is ../img/a.gif; counted from the place of alias.htm it would be
    // img/a.gif, which is wrong for the page in sub/.
    EXPECT_EQ(ReadFile(root + "sub/p.htm"), "<a href=\"../img/a.gif\">a</a>\n");
    EXPECT_FALSE(std::filesystem::exists(root + "sub/p.htm.Veltrane.bak"));
    EXPECT_FALSE(std::filesystem::exists(root + "alias.htm.Veltrane.bak"));
}

TEST(LocalLinkSearch, FailuresLeaveThePageAsItWas) {
    TempDir dir;
    const std::string root = dir / "site/";
    const std::string path = root + "p.htm";
    const std::string page =
        "<a href=\"file://" + root + "a.htm\">a</a> <a href=\"file:///D:/x.htm\">";
    WriteFile(path, page);
    EXPECT_EQ(ConvertLocalLink(path, root, "file:///D:/x.htm"), RewriteResult::NotConvertible);
    // A backup that already exists may be the only good copy of a page, so it must stop the
    // conversion and keep its contents.
    WriteFile(path + ".Veltrane.bak", "left by an earlier run");
    EXPECT_EQ(ConvertLocalLink(path, root, "file://" + root + "a.htm"),
              RewriteResult::BackupExists);
    EXPECT_EQ(ReadFile(path + ".Veltrane.bak"), "left by an earlier run");
    // Without this the next call would end in BackupExists and never reach the failing write.
    std::filesystem::remove(path + ".Veltrane.bak");
    {
        // The page is longer than 8 bytes, so writing the new one fails midway. The inner block
        // lifts the limit before the test writes its next page.
        WriteLimit limit(8);
        EXPECT_EQ(ConvertLocalLink(path, root, "file://" + root + "a.htm"),
                  RewriteResult::WriteFailed);
    }
    EXPECT_EQ(ReadFile(path), page);
    // After a failed write the backup stays, and it holds the whole page although the limit was in
    // force.
    EXPECT_EQ(ReadFile(path + ".Veltrane.bak"), page);
    std::filesystem::remove(path + ".Veltrane.bak");

    // Saved in UTF-8 under its old Shift_JIS declaration: the new link would go in as code page
    // 932 among UTF-8 text.
    const std::string mislabelled =
        "<meta charset=\"Shift_JIS\"><a href=\"file://" + root + "写真.jpg\">写真</a>\n";
    WriteFile(path, mislabelled);
    EXPECT_EQ(ConvertLocalLink(path, root, "file://" + root + "写真.jpg"),
              RewriteResult::NotConvertible);
    EXPECT_EQ(ReadFile(path), mislabelled);
}

TEST(LocalLinkSearch, TheSearchGivesEachLinkWithItsRelativeForm) {
    TempDir dir;
    const std::string root = dir / "site";
    WriteFile(root + "/sub/p.htm", "<a href=\"file://" + root +
                                       "/index.htm\">t</a>\n"
                                       "<img src=\"file:///C:/My Documents/a.gif\">");
    CFindLocalLink walker(CFindLocalLink::Defaults());
    std::vector<LocalLink> found;
    walker.SetSink([&](const LocalLink& link) { found.push_back(link); });
    walker.Start(root);
    // The sink fills `found` during the walk, so it may be read only after Wait.
    walker.Wait();
    // Stops the test here when the count is wrong, since the lines below index the vector.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].relative, "../index.htm");
    EXPECT_EQ(found[1].line, 2);
    // A link that cannot be converted is still listed, with an empty relative form and the reason
    // to show.
    EXPECT_EQ(found[1].relative, "");
    EXPECT_EQ(found[1].reason, "a Windows drive");
}

} // namespace
