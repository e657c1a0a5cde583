/*
 * Checks the broken link search against small sites on disk and against HTTP and FTP servers on
 * the loopback address. Search runs one CFindDisLink to its end and returns what its sink received
 * as Rows, with file names relative to the site, which the tests compare with lists worked out by
 * hand. Network links are examined when enableInternet is set, so the tests on local links leave
 * it off. The BrokenNetworkLinks fixture gives each of its tests a new HTTP server.
 */
#include "http_test_server.h"
#include "tool_test_support.h"

#include "support/ftp_server.h"
#include "tools/broken_links.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Equality covers all four fields, but the ordering leaves out result. A std::set<Row> therefore
// keeps one of two rows that differ in nothing but their result.
struct Row {
    std::string file;
    int line;
    std::string link;
    int result;
    bool operator==(const Row&) const = default;
    bool operator<(const Row& o) const {
        return std::tie(file, line, link) < std::tie(o.file, o.line, o.link);
    }
};

std::vector<Row> Search(const std::string& root, BrokenLinkSettings settings = {},
                        std::optional<SyncRules> site = std::nullopt) {
    CFindDisLink walker(settings);
    walker.SetSite(std::move(site));
    std::vector<Row> rows;
    walker.SetSink([&](const BrokenLink& link) {
        // Strips the root and the slash after it: with root /tmp/x, /tmp/x/sub/a.htm becomes
        // sub/a.htm. The root must be passed without a trailing slash, or the first character of
        // the name is lost too.
        rows.push_back({link.file.substr(root.size() + 1), link.line, link.link, link.result});
    });
    walker.Start(root);
    // The sink fills rows by reference, so the vector may be read only after the walk has ended.
    walker.Wait();
    return rows;
}

TEST(BrokenLinks, LocalLinksAreCheckedAsTheHostSeesThem) {
    TempDir site;
    WriteFile(site / "exists.htm", "x");
    WriteFile(site / "日本.htm", "x");
    WriteFile(site / "withindex/index.htm", "x");
    WriteFile(site / "noindex/other.htm", "x");
    WriteFile(site / "img/a.gif", "x");
    WriteFile(site / "page.htm", "x");
    WriteFile(site / "top.html",
              "<html><body>\n"
              "<a href=\"../outside.htm\">1</a>\n"
              "<a href=\"noindex/\">2</a> <a href=\"noindex\">2b</a>\n"
              "<a href=\"withindex/\">3</a>\n"
              "<a href=\"%E6%97%A5%E6%9C%AC.htm\">4</a> <a href=\"日本.htm\">4b</a>\n"
              "<a href=\"Page.htm\">5</a>\n"
              "<!-- <a href=\"gone.htm\">6</a> -->\n"
              "<a href=\"exists.htm#frag\">7</a><a href=\"exists.htm?q=1\">7b</a>\n"
              "<a href=\"#only\">8</a> <a href=\"gone2.htm\">8b</a>\n"
              "<img src=\"/img/a.gif\"><img src=\"img/a.gif/\">\n"
              "<a href=\"javascript:go()\">10</a><a href=\"mailto:x@y.invalid\">10b</a>\n"
              "<a href=\"http://127.0.0.1:1/never-checked\">11</a>\n"
              "</body></html>\n");
    // Page.htm is expected here although page.htm exists, because the comparison respects case.
    const std::vector<Row> expected = {
        {"top.html", 2, "../outside.htm", 1}, {"top.html", 3, "noindex/", 1},
        {"top.html", 3, "noindex", 1},        {"top.html", 6, "Page.htm", 1},
        {"top.html", 9, "gone2.htm", 1},      {"top.html", 10, "img/a.gif/", 1},
    };
    EXPECT_EQ(Search(site.Path()), expected);
}

TEST(BrokenLinks, CaseConversionOfTheSiteDecidesTheHostsNames) {
    TempDir site;
    WriteFile(site / "Upper.HTM", "x");
    WriteFile(site / "Keep.Class", "x");
    WriteFile(site / "a.htm", "<a href=\"upper.htm\"></a>\n<a href=\"Upper.HTM\"></a>\n"
                              "<a href=\"Keep.Class\"></a>\n");
    SyncRules rules;
    // With conversion on and targetCase 0, Upper.HTM counts as upper.htm on the host. The link in
    // lower case passes and the one spelled as on the local disk is broken. Names ending in .class
    // are exempt, so Keep.Class must match as written.
    rules.caseConversion = true;
    rules.targetCase = 0;
    rules.caseExemptTypes = ".class";
    const std::vector<Row> expected = {{"a.htm", 2, "Upper.HTM", 1}};
    EXPECT_EQ(Search(site.Path(), {}, rules), expected);
}

TEST(BrokenLinks, PagesInEveryEncodingWithBaseAndPatterns) {
    TempDir site;
    WriteFile(site / "画像/写真.png", "x");
    const std::string body =
        "<a href=\"画像/写真.png\">写真</a>\n<a href=\"画像/無い.png\">無い</a>";
    const std::pair<const char*, std::string> pages[] = {
        {"utf8.htm", Page(body)},
        {"sjis.htm", Encoded(Page(body, "Shift_JIS"), "CP932")},
        {"euc.html", Encoded(Page(body, "EUC-JP"), "EUC-JP-MS")},
        {"jis.htm", Encoded(Page(body), "ISO-2022-JP-3")},
    };
    for (const auto& [name, bytes] : pages)
        WriteFile(site / name, bytes);
    // The expected set has a row for Bookmark.htm but none for bookmark.htm or notes.txt, so the
    // name left out of the search is matched by exact case.
    WriteFile(site / "bookmark.htm", "<a href=\"none.htm\"></a>");
    WriteFile(site / "Bookmark.htm", "<a href=\"none.htm\"></a>");
    WriteFile(site / "notes.txt", "<a href=\"none.htm\"></a>");
    // The base address makes the image resolve to /画像/写真.png, which exists. Without it the name
    // would be looked up in based/ and reported.
    WriteFile(site / "based/b.htm", "<base href=\"/画像/\"><img src=\"写真.png\">");
    // A set makes the comparison independent of the order in which the files are visited.
    std::set<Row> rows;
    for (const Row& row : Search(site.Path()))
        rows.insert(row);
    const std::set<Row> expected = {
        {"Bookmark.htm", 1, "none.htm", 1},  {"euc.html", 4, "画像/無い.png", 1},
        {"jis.htm", 4, "画像/無い.png", 1},  {"sjis.htm", 4, "画像/無い.png", 1},
        {"utf8.htm", 4, "画像/無い.png", 1},
    };
    EXPECT_EQ(rows, expected);
}

TEST(BrokenLinks, AGeneratedSiteReportsExactlyItsBrokenLinks) {
    TempDir site;
    const char* encodings[] = {"UTF-8", "CP932", "EUC-JP-MS", "ISO-2022-JP-3"};
    constexpr int kPages = 240;
    WriteFile(site / "index.html", "<a href=\"d0/p0.htm\">start</a>");
    int broken = 0;
    // Page i lies in folder d(i % 6) and links to page i + 1, so page 7 in d1 points to
    // ../d2/p8.htm. Each tenth page adds one missing target: 24 for 240 pages, and 25 with the
    // last page's link to page 240.
    for (int i = 0; i < kPages; ++i) {
        std::string body = "<a href=\"../index.html\">トップ</a>\n<a href=\"../d" +
                           std::to_string((i + 1) % 6) + "/p" + std::to_string(i + 1) +
                           ".htm\">次</a>\n<img src=\"/画像/" + std::to_string(i % 3) + ".png\">\n";
        if (i % 10 == 0) {
            body += "<a href=\"missing" + std::to_string(i) + ".htm\">x</a>\n";
            ++broken;
        }
        WriteFile(site / ("d" + std::to_string(i % 6) + "/p" + std::to_string(i) + ".htm"),
                  Encoded(Page(body), encodings[i % 4]));
    }
    ++broken; // the last page's link to the next one
    for (int k = 0; k < 3; ++k)
        WriteFile(site / ("画像/" + std::to_string(k) + ".png"), "x");
    const std::vector<Row> rows = Search(site.Path());
    EXPECT_EQ(static_cast<int>(rows.size()), broken);
    // The count alone could hide a false report that offsets a missed one, so each link is checked
    // as well.
    for (const Row& row : rows)
        EXPECT_TRUE(row.link.starts_with("missing") || row.link == "../d0/p240.htm") << row.link;
}

class BrokenNetworkLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        // A proxy of this machine's environment must not see loopback checks.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        // Port 0 means the server is not listening, and the fatal assertion keeps the test body
        // from running.
        ASSERT_NE(server.Port(), 0);
    }
    HttpTestServer server;
};

TEST_F(BrokenNetworkLinks, EachUrlOnceWithStatusRedirectsAndTimeouts) {
    TempDir site;
    SilentListener silent;
    const std::string hang = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/hang";
    std::string body;
    // Each path takes one line of a.htm, which gives the line numbers expected below: /missing is
    // on 3, /loop on 5 and the hanging address on 7.
    for (const char* path : {"/ok.html", "/moved", "/missing", "/nohead", "/loop", "/ok.html"})
        body += "<a href=\"" + server.Url(path) + "\">x</a>\n";
    body += "<a href=\"" + hang + "\">x</a>\n";
    for (int i = 0; i < 40; ++i)
        body += "<a href=\"" + server.Url("/ok" + std::to_string(i)) + "\">x</a>\n";
    WriteFile(site / "a.htm", body);
    WriteFile(site / "b.htm", "<a href=\"" + server.Url("/missing") + "\">again</a>\n");
    BrokenLinkSettings settings;
    settings.enableInternet = true;
    // Short timeouts keep the silent listener from holding up the test; its link is expected with
    // result 2 instead of 1.
    settings.connectTimeout = 1;
    settings.dataReceiveTimeout = 1;
    const std::vector<Row> expected = {
        {"a.htm", 3, server.Url("/missing"), 1},
        {"a.htm", 5, server.Url("/loop"), 1},
        {"a.htm", 7, hang, 2},
        {"b.htm", 1, server.Url("/missing"), 1},
    };
    EXPECT_EQ(Search(site.Path(), settings), expected);
    const std::vector<std::string> requests = server.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "HEAD /ok.html"), 2); // once + redirect
    // Both pages link to /missing and both get a row, yet the server sees a single request, so one
    // answer serves every use of an address.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "HEAD /missing"), 1);
    // /nohead is requested with GET and is absent from the expected rows, so a refused HEAD alone
    // does not make a link broken.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /nohead"), 1);
    // Several at once over kept connections: fewer connections than requests, more than one.
    EXPECT_GT(server.Connections(), 1);
    EXPECT_LT(server.Connections(), static_cast<int>(requests.size()) / 2);
}

TEST_F(BrokenNetworkLinks, OffLeavesNetworkLinksAloneAndOnChecksFtpToo) {
    FtpTestServer ftp;
    ASSERT_TRUE(ftp.Started()) << ftp.Error();
    WriteFile(ftp.Root() + "/there.txt", "x");
    // The %20 is the URL form of a space in the password, so this also covers the decoding of
    // logon data.
    const std::string base =
        "ftp://" + ftp.User() + ":s3cret%20pass@127.0.0.1:" + std::to_string(ftp.Port());
    TempDir site;
    WriteFile(site / "a.htm", "<a href=\"" + server.Url("/missing") + "\"></a>\n<a href=\"" + base +
                                  "/there.txt\"></a>\n<a href=\"" + base +
                                  "/gone.txt\"></a>\n<a href=\"file:///no/such/file\"></a>\n");
    EXPECT_TRUE(Search(site.Path()).empty());
    BrokenLinkSettings settings;
    settings.enableInternet = true;
    std::vector<int> lines;
    for (const Row& row : Search(site.Path(), settings))
        lines.push_back(row.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 4}));
}

} // namespace
