/*
 * Takes the command line from raw arguments to the one subcommand that runs. RunSyncProgram parses
 * the options, answers --help and --version, then uses the subcommand table to choose an entry and
 * check its options and argument count before calling its function. The same table gives the usage
 * lines, so a new entry appears in the help and in the checks together. Errors found on the way go
 * through ReportUsageError and share one exit status.
 */
#include "cli/sync_command.h"

#include "cli/command_line_options.h"
#include "cli/exit_status.h"
#include "cli/subcommand.h"

#include <iostream>
#include <unistd.h>

namespace {

constexpr const char* kDescription =
    "Mirror the sites described by Veltrane site documents, without a display.\n"
    "\n"
    "Each site document is transferred as its settings say; after a success the next site\n"
    "document it names is run too. Each site ends with a summary line on standard output\n"
    "(files up, down and deleted, bytes, seconds); errors go to standard error. On a terminal\n"
    "a progress line shows the run's totals, rate and time left. The transfer log is written\n"
    "to the Log folder when EnableLoging is set (file name from LogFileFormat). Ctrl+C,\n"
    "SIGTERM and SIGHUP stop the run; a second signal ends it at once.\n";

// The order given here is the one ChooseRunPassword and the logon follow; a change there has to be
// repeated in this text.
constexpr const char* kEnvironment =
    "Passwords, for a site document that stores none, are taken from (in this order)\n"
    "--password-file, VELTRANE_PASSWORD_<NAME> (NAME: the document's file name without .vlt,\n"
    "in capitals, other characters than letters and digits as _), VELTRANE_PASSWORD, the\n"
    "desktop keyring, ~/.netrc, and else asked on the terminal.\n"
    "\n"
    "Environment:\n"
    "  VELTRANE_PASSWORD_<NAME>, VELTRANE_PASSWORD  passwords, as above\n"
    "  VELTRANE_SETTINGS  the settings file to use instead of ~/.config/Brackenby/Veltrane.conf\n";

// These numbers are written by hand, so a change to the exit statuses must be made here too.
constexpr const char* kExitStatuses =
    "Exit status (with several sites, the highest of them):\n"
    "  0  every run succeeded\n"
    "  1  some files or operations failed, or --max-delete refused the run\n"
    "  2  bad command line\n"
    "  3  connecting failed, the connection was lost or timed out, no password was given, or a\n"
    "     server's certificate or SSH host key could not be verified and was not trusted\n"
    "  4  stopped by the user or a signal\n"
    "  5  local file system error (a document, folder or file that cannot be read or written,\n"
    "     or a full disk)\n"
    "  6  another run holds the site\n"
    "  7  the server refused the logon (user name or password)\n"
    "With --broken-links, --unused-files, --katakana and --local-links:\n"
    "  0  nothing found, 1  something found, 5  the site document, its folder\n"
    "     or a file cannot be read or written\n";

std::string HelpText() {
    std::string text;
    for (const Subcommand& command : SubcommandTable())
        text += (text.empty() ? "Usage: " : "       ") + std::string("veltrane-sync ") +
                command.usage + "\n";
    return text + "\n" + kDescription + "\nOptions:\n" + OptionHelp(OptionTable()) + "\n" +
           kEnvironment + "\n" + kExitStatuses;
}

// The subcommand the options choose, or nullptr with `error` when they choose two.
const Subcommand* Chosen(const ParsedOptions& options, std::string& error) {
    const Subcommand* chosen = nullptr;
    for (const Subcommand& command : SubcommandTable()) {
        if (command.option && options.IsSet(command.option)) {
            // The transfer entry has no option and is only the fallback, so it may be replaced
            // without a conflict. With --list and --show, the first is already chosen when the
            // second is met, and that is the error.
            if (chosen && chosen->option) {
                error = std::string("--") + chosen->option + " and --" + command.option +
                        " cannot be used together";
                return nullptr;
            }
            chosen = &command;
        } else if (!command.option && !chosen) {
            // Taken only while nothing is chosen, so the transfer entry could stand anywhere in
            // the table.
            chosen = &command;
        }
    }
    return chosen;
}

// The first option given that `command` does not act on; empty when there is none.
std::string RefusedOption(const ParsedOptions& options, const Subcommand& command) {
    // The added spaces make the search match whole names: "delete" is not found in " no-delete ".
    // An empty list becomes two spaces and matches no name.
    const std::string takes = std::string(" ") + command.takes + " ";
    for (const std::string& name : options.Given())
        if ((!command.option || name != command.option) &&
            takes.find(" " + name + " ") == std::string::npos)
            return name;
    return std::string();
}

} // namespace

int ReportUsageError(std::ostream& err, const std::string& message) {
    err << "veltrane-sync: " << message << "\nTry 'veltrane-sync --help' for more information.\n";
    return kExitUsage;
}

int RunSyncProgram(const std::vector<std::string>& args, TerminalStreams& streams) {
    ParsedOptions options;
    std::string error;
    if (!ParseOptions(args, OptionTable(), options, error))
        return ReportUsageError(streams.err, error);
    // Answered before the subcommand is chosen, so help needs no site document and also works
    // beside options that would conflict.
    if (options.IsSet("help")) {
        streams.out << HelpText();
        return kExitDone;
    }
    if (options.IsSet("version")) {
        streams.out << "veltrane-sync " VELTRANE_VERSION "\n";
        return kExitDone;
    }
    const Subcommand* command = Chosen(options, error);
    if (!command)
        return ReportUsageError(streams.err, error);
    // An option the command would ignore ends the run before anything is done. For example,
    // --settle without --watch selects the transfer, which does not take it, and the message then
    // says that its own option is missing.
    if (const std::string refused = RefusedOption(options, *command); !refused.empty())
        return ReportUsageError(streams.err,
                                "--" + refused + " cannot be used " +
                                    (command->option ? std::string("with --") + command->option
                                                     : std::string("without the option it "
                                                                   "belongs to")));
    const std::size_t count = options.Positional().size();
    // Each table entry needs at least one argument and the site document comes first, so too few
    // means that it is missing.
    if (count < command->minArguments)
        return ReportUsageError(streams.err, "no site document given");
    // The last argument is named as the surplus one: --show a.vlt b.vlt complains about b.vlt.
    if (count > command->maxArguments)
        return ReportUsageError(streams.err, "too many arguments: " + options.Positional().back());
    return command->run(options, streams);
}

int RunSyncCommand(int argc, char** argv) {
    // Input and error stream are tested separately: the first decides whether questions can be
    // asked, the second whether a progress line can be drawn.
    TerminalStreams streams{std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) != 0,
                            isatty(STDERR_FILENO) != 0};
    // Skips the program name in argv[0], so argc must be at least 1.
    return RunSyncProgram(std::vector<std::string>(argv + 1, argv + argc), streams);
}
