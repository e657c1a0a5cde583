/*
 * Runs veltrane-sync's site checks as a separate program on tiny folders and compares exit status,
 * JSON lines and rewritten files. SiteFor saves the document that names the folder, and the tests
 * pass its path on the command line. The status is 0 with nothing found, 1 with findings and 5
 * when the folder is missing.
 */
#include "cli/run_program.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// A site document whose local folder is `folder`.
std::string SiteFor(const TempDir& dir, const std::string& folder) {
    CSyncFtpSite site;
    site.Mirror().localFolder = folder;
    SiteDocumentFields doc;
    std::vector<std::string> messages;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // a string.
    EXPECT_TRUE(SaveSiteDocument(dir / "site.vlt", site.Record(), doc, messages));
    return dir / "site.vlt";
}

TEST(ToolsCommand, BrokenLinksAsJsonLinesAndTheExitStatusTellsWhetherAnyWereFound) {
    TempDir dir, site;
    WriteFile(site / "a.htm", "<a href=\"b.htm\">b</a>\n<img src=\"画像.png\">\n");
    WriteFile(site / "b.htm", "<a href=\"a.htm\">a</a>");
    const std::string document = SiteFor(dir, site.Path());
    ProgramResult r = RunProgram("veltrane-sync", {"--broken-links", document});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out,
              "{\"file\":\"" + site / "a.htm" +
                  "\",\"line\":2,\"link\":\"画像.png\",\"reason\":\"missing\",\"result\":1}\n");
    WriteFile(site / "画像.png", "x");
    r = RunProgram("veltrane-sync", {document, "--broken-links", "--network"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(ToolsCommand, UnusedFilesAsJsonLines) {
    TempDir dir, site;
    // Each page is reached from the other, so neither counts as unused; old.gif, linked from
    // nowhere, later does.
    WriteFile(site / "a.htm", "<a href=\"b.htm\">b</a>");
    WriteFile(site / "b.htm", "<a href=\"a.htm\">a</a>");
    const std::string document = SiteFor(dir, site.Path());
    ProgramResult r = RunProgram("veltrane-sync", {"--unused-files", document});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    WriteFile(site / "old.gif", "abc");
    r = RunProgram("veltrane-sync", {"--unused-files", document});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "{\"file\":\"" + site / "old.gif" + "\",\"size\":3}\n");
}

TEST(ToolsCommand, KatakanaFoundAndConverted) {
    TempDir dir, site;
    WriteFile(site / "a.txt", "x\r\nﾃｽﾄ\r\n");
    const std::string document = SiteFor(dir, site.Path());
    ProgramResult r = RunProgram("veltrane-sync", {"--katakana", document, "--convert"});
    // Status 1 reports what was found even though --convert has already rewritten it; the next run
    // finds nothing and returns 0.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "{\"file\":\"" + site / "a.txt" + "\",\"line\":2,\"text\":\"ﾃｽﾄ\"}\n");
    // Only the kana change, from half to full width; the CRLF line ends stay.
    EXPECT_EQ(ReadFile(site / "a.txt"), "x\r\nテスト\r\n");
    r = RunProgram("veltrane-sync", {"--katakana", document});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(ToolsCommand, LocalLinksWithTheirRelativeFormsAndConverted) {
    TempDir dir, site;
    const std::string page =
        "<a href=\"file://" + site / "b.htm" + "\">b</a>\n<a href=\"file:///C:/pc/c.htm\">c</a>\n";
    WriteFile(site / "a.htm", page);
    const std::string document = SiteFor(dir, site.Path());
    ProgramResult r = RunProgram("veltrane-sync", {"--local-links", document, "--convert"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string file = "{\"file\":\"" + site / "a.htm" + "\",";
    EXPECT_EQ(r.out, file + "\"line\":1,\"link\":\"file://" + site / "b.htm" +
                         "\",\"relative\":\"b.htm\"}\n" + file +
                         "\"line\":2,\"link\":\"file:///C:/pc/c.htm\",\"reason\":\"a Windows "
                         "drive\"}\n");
    EXPECT_EQ(ReadFile(site / "a.htm"),
              "<a href=\"b.htm\">b</a>\n<a href=\"file:///C:/pc/c.htm\">c</a>\n");
}

TEST(ToolsCommand, AMissingLocalFolderIsAnError) {
    TempDir dir;
    const ProgramResult r =
        RunProgram("veltrane-sync", {"--unused-files", SiteFor(dir, dir / "no-such-folder")});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
}

} // namespace
