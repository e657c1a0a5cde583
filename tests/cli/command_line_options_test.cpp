/*
 * Checks the option parser against a small table of its own, then the help text laid out from such
 * a table, and last the program's real table against its manual page. Parsing fills a
 * ParsedOptions, which is asked by long name; a refusal returns false and leaves a message.
 */
#include "cli/command_line_options.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Names are "short,long" or the long one alone. A null second field marks a flag; otherwise it
// names the value in the help text.
constexpr OptionSpec kTable[] = {
    {"q,quiet", nullptr, "quiet"},
    {"y,yes", nullptr, "yes"},
    {"exclude", "PATTERN", "a pattern"},
};

TEST(CommandLineOptions, OptionsAnywhereValuesBothWaysAndDoubleDash) {
    ParsedOptions parsed;
    std::string error;
    // "-qy" sets two flags at once. "--exclude=-x" passes a value that begins with a dash, and
    // after "--" even "--yes" is a plain argument.
    ASSERT_TRUE(ParseOptions({"a.vlt", "-qy", "--exclude", "*.bak", "--exclude=-x", "--", "-b",
                              "--yes", "\x82\xa0\xff.vlt"},
                             kTable, parsed, error))
        << error;
    EXPECT_TRUE(parsed.IsSet("quiet"));
    EXPECT_TRUE(parsed.IsSet("yes"));
    EXPECT_EQ(parsed.Values("exclude"), (std::vector<std::string>{"*.bak", "-x"}));
    // For a repeated option Value gives the last one, Values all of them in order.
    EXPECT_EQ(parsed.Value("exclude"), "-x");
    // Bytes that are not UTF-8 pass through unchanged.
    EXPECT_EQ(parsed.Positional(),
              (std::vector<std::string>{"a.vlt", "-b", "--yes", "\x82\xa0\xff.vlt"}));
}

TEST(CommandLineOptions, RefusesWhatItDoesNotKnow) {
    // In turn: an unknown long name, an unknown letter, a missing value, a value given to a flag,
    // and a known letter followed by an unknown one.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"-x"}, {"--exclude"}, {"--quiet=1"}, {"-qz"}}) {
        ParsedOptions parsed;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, kTable, parsed, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(CommandLineOptions, HelpListsEveryOptionWrapped) {
    // Descriptions begin after 28 columns. An option without a short letter is indented by four
    // more, so that the long names line up.
    const std::string help = OptionHelp(kTable);
    EXPECT_EQ(help, "  -q, --quiet               quiet\n"
                    "  -y, --yes                 yes\n"
                    "      --exclude PATTERN     a pattern\n");
    // This label takes 34 columns and would run into the text, so the description starts on a line
    // of its own.
    const OptionSpec longOne[] = {{"x,a-rather-long-option", "VALUE",
                                   "a text long enough that it has to be wrapped onto a second "
                                   "line of its own"}};
    EXPECT_EQ(OptionHelp(longOne), "  -x, --a-rather-long-option VALUE\n"
                                   "                            a text long enough that it has to "
                                   "be wrapped onto a\n"
                                   "                            second line of its own\n");
}

} // namespace

namespace {

// Options are added in one table by several hands; the manual page must keep up.
TEST(CommandLineOptions, TheManualPageDocumentsEveryOption) {
    const std::string page =
        ReadFile(std::string(VELTRANE_SOURCE_DIR) + "/data/man/veltrane-sync.1");
    // An unreadable page would otherwise show up as one failure for each option.
    ASSERT_FALSE(page.empty());
    for (const OptionSpec& spec : OptionTable()) {
        std::string name = spec.names;
        // Keeps the long name: "q,quiet" gives "quiet". Without a comma rfind returns npos, and
        // adding 1 wraps to 0, which keeps the whole name.
        name = name.substr(name.rfind(',') + 1);
        // Manual pages write a literal hyphen as "\-", so "dry-run" is looked for as
        // "\-\-dry\-run".
        std::string escaped = "\\-\\-";
        for (char c : name)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(escaped), std::string::npos) << "--" << name;
    }
}

} // namespace
