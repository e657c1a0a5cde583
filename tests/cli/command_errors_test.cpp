/*
 * Runs the real veltrane-sync program with one argument list after another and checks its exit
 * status and what it prints on each stream. Refusals go to standard error and leave standard
 * output empty; help and version texts go to standard output with status 0.
 */
#include "cli/run_program.h"

#include <gtest/gtest.h>

namespace {

// The program refuses a bad command line before it opens a document or a connection.
TEST(CommandErrors, ArgumentLinesAndTheirExitStatus) {
    // Here err is a part of the expected message, not the whole. Status 2 stands for a command
    // line that is refused, 5 for a document that cannot be opened.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{}, 2, "veltrane-sync: no site document given\n"},
        {{"--bogus", "a.vlt"}, 2, "Unknown option 'bogus'"},
        {{"--list", "a.vlt", "--bogus"}, 2, "Unknown option 'bogus'"},
        {{"--list"}, 2, "no site document given"},
        {{"--list", "a.vlt", "/x", "/y"}, 2, "too many arguments: /y"},
        {{"a.vlt", "--show"}, 5, "a.vlt"},
        {{"--show", "a.vlt", "--list"}, 2, "--list and --show cannot be used together"},
        {{"--quiet=yes", "a.vlt"}, 2, "Unexpected value after '--quiet'"},
        {{"--", "--no-such.vlt"}, 5, "--no-such.vlt: cannot be opened"},
        // An option the command would pass over is refused: a --no-delete that did nothing
        // would let the command delete.
        {{"--watch", "a.vlt", "--max-delete", "3"}, 2, "--max-delete cannot be used with --watch"},
        {{"--list", "a.vlt", "--no-delete"}, 2, "--no-delete cannot be used with --list"},
        {{"--show", "a.vlt", "-n"}, 2, "--dry-run cannot be used with --show"},
        {{"--settle", "2", "a.vlt"}, 2, "--settle cannot be used without the option it belongs to"},
        {{"--network", "a.vlt"}, 2, "--network cannot be used without"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = RunProgram("veltrane-sync", c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Standard output stays empty on failure, so a script reading it never takes an error for
        // data.
        EXPECT_EQ(r.out, "");
        // Only a wrong command line has to point to --help; for a document that fails to open the
        // usage text would be no help.
        if (c.status == 2) {
            EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        }
    }
}

// Help wins over what would otherwise be an error: "--list -h" names no document, yet ends with 0
// instead of 2.
TEST(CommandErrors, HelpAndVersionAnywhere) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"a.vlt", "-h"}, {"--list", "-h"}}) {
        const ProgramResult r = RunProgram("veltrane-sync", args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out.rfind("Usage: veltrane-sync ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Exit status"), std::string::npos);
    }
    const ProgramResult version = RunProgram("veltrane-sync", {"x.vlt", "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("veltrane-sync ", 0), 0u) << version.out;
}

} // namespace
