/*
 * Runs a CFileWalker subclass over temporary folders and compares what it hands to ProcessFile
 * with a list written out by hand. Patterns, exclusions and site rules go in before Start, and the
 * recorded names are read only after Wait, when the walk has ended. The same walker is also
 * stopped halfway and started again.
 */
#include "tool_test_support.h"

#include "tools/file_walker.h"
#include "tools/wildcard.h"

#include <gtest/gtest.h>

namespace {

class RecordingWalker : public CFileWalker {
  public:
    using CFileWalker::CFileWalker;
    std::vector<std::string> files;
    int stopAfter = 0;

  protected:
    bool ProcessFile(const std::string& path) override {
        // Expected names such as "sub/c.htm" have no leading slash, so Root() has to end with one
        // even when Start got a path without it.
        files.push_back(path.substr(Root().size()));
        // Zero means no limit. The file that reaches the limit is recorded before the stop is
        // requested, so a limit of 3 gives exactly 3 names.
        if (stopAfter && static_cast<int>(files.size()) == stopAfter)
            RequestStop();
        return true;
    }
};

TEST(Wildcard, ShortExtensionsAlsoFindLongerOnes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.htm", "a.htm", true}, {"*.htm", "A.HTML", true},     {"*.htm", "a.htmx", true},
        {"*.htm", "a.ht", false}, {"*.htm", "a.htm.bak", false}, {"*.html", "a.htm", false},
        {"*.*", "README", true},  {"p?.txt", "p1.txt", true},    {"*.css", "s.css", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFilePattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    // Blanks around an item are trimmed, and the empty item between the two semicolons ends the
    // list, so *.css is not in the result.
    EXPECT_EQ(ListItems(" *.htm ; *.txt;;*.css"), (std::vector<std::string>{"*.htm", "*.txt"}));
}

TEST(FileWalker, SubfoldersFirstPatternByPatternAndTheSitesRules) {
    TempDir site;
    for (const char* name :
         {"b.htm", "a.txt", "A.html", "skip.htm", "Skip.htm", "x.gif", "sub/c.htm",
          "sub/deeper/d.htm", "cgi-bin/e.htm", "tmp/f.htm", ".git/g.htm", "日本/h.htm"})
        WriteFile(site / name, "x");
    WriteFile(site / "Veltrane.exclude.txt", "tmp\r\n");
    RecordingWalker walker("*.htm;*.txt", "skip.htm");
    SyncRules rules;
    rules.excludedNames = "cgi-bin";
    rules.exclusionFileName = "Veltrane.exclude.txt";
    walker.SetSite(rules);
    walker.Start(site.Path());
    walker.Wait();
    // Deeper folders come before their parents. Within a folder all *.htm matches precede *.txt,
    // and capitals sort first: A.html, Skip.htm, b.htm, then a.txt. The excluded skip.htm is
    // matched by case, so Skip.htm stays.
    const std::vector<std::string> expected = {"sub/deeper/d.htm", "sub/c.htm", "A.html",
                                               "Skip.htm",         "b.htm",     "a.txt"};
    EXPECT_EQ(walker.files, expected);
    EXPECT_EQ(walker.CountFiles(site.Path()), 6);
    EXPECT_EQ(walker.CountFiles(""), 0); // not the file system's root

    rules.fullTraversal = true;
    rules.includeDoubleByteNames = true;
    RecordingWalker all("*.htm", "");
    all.SetSite(rules);
    all.Start(site.Path());
    all.Wait();
    EXPECT_EQ(all.files.size(), 8u); // tmp and 日本 too, cgi-bin and .git still not
}

TEST(FileWalker, StopEndsTheWalkAndStartRunsItAgain) {
    TempDir site;
    for (int i = 0; i < 20; ++i)
        WriteFile(site / ("p" + std::to_string(i) + ".htm"), "x");
    RecordingWalker walker("*.htm", "");
    walker.stopAfter = 3;
    walker.Start(site.Path());
    walker.Wait();
    EXPECT_EQ(walker.files.size(), 3u);
    walker.stopAfter = 0;
    // The recorder appends across runs, so the first three names must go before the second count.
    walker.files.clear();
    walker.Start(site.Path());
    walker.Wait();
    EXPECT_EQ(walker.files.size(), 20u);
}

} // namespace
