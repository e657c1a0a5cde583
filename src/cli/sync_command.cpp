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
    "document it names is run too. The FTP command log goes to standard output, questions and\n"
    "a progress line per file to the terminal. The transfer log is written to the Log folder\n"
    "when EnableLoging is set (file name from LogFileFormat). Ctrl+C stops the run; a second\n"
    "Ctrl+C ends it at once.\n";

constexpr const char* kEnvironment =
    "Environment:\n"
    "  VELTRANE_PASSWORD  the password for a site document that stores none (otherwise it is\n"
    "                     asked on the terminal)\n"
    "  VELTRANE_SETTINGS  the settings file to use instead of ~/.config/Brackenby/Veltrane.conf\n";

constexpr const char* kExitStatuses =
    "Exit status:\n"
    "  0  every run succeeded\n"
    "  1  a run failed, was stopped or could not log on\n"
    "  2  bad command line\n"
    "  3  a server's certificate or SSH host key could not be verified and was not trusted\n"
    "With --broken-links, --unused-files, --katakana and --local-links:\n"
    "  0  nothing found, 1  something found, 5  the site "
    "document, its folder\n"
    "     or a file cannot be read or written\n";

std::string HelpText() {
    std::string text;
    for (const Subcommand& command : SubcommandTable())
        text += (text.empty() ? "Usage: " : "       ") + std::string("veltrane-sync ") +
                command.usage + "\n";
    return text + "\n" + kDescription + "\nOptions:\n" + OptionHelp(OptionTable()) + "\n" +
           kEnvironment + "\n" + kExitStatuses;
}

int UsageError(std::ostream& err, const std::string& message) {
    err << "veltrane-sync: " << message << "\nTry 'veltrane-sync --help' for more information.\n";
    return kExitUsage;
}

// The subcommand the options choose, or nullptr with `error` when they choose two.
const Subcommand* Chosen(const ParsedOptions& options, std::string& error) {
    const Subcommand* chosen = nullptr;
    for (const Subcommand& command : SubcommandTable()) {
        if (command.option && options.IsSet(command.option)) {
            if (chosen && chosen->option) {
                error = std::string("--") + chosen->option + " and --" + command.option +
                        " cannot be used together";
                return nullptr;
            }
            chosen = &command;
        } else if (!command.option && !chosen) {
            chosen = &command;
        }
    }
    return chosen;
}

} // namespace

int RunSyncProgram(const std::vector<std::string>& args, TerminalStreams& streams) {
    ParsedOptions options;
    std::string error;
    if (!ParseOptions(args, OptionTable(), options, error))
        return UsageError(streams.err, error);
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
        return UsageError(streams.err, error);
    const std::size_t count = options.Positional().size();
    if (count < command->minArguments)
        return UsageError(streams.err, "no site document given");
    if (count > command->maxArguments)
        return UsageError(streams.err, "too many arguments: " + options.Positional().back());
    return command->run(options, streams);
}

int RunSyncCommand(int argc, char** argv) {
    TerminalStreams streams{std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) != 0,
                            isatty(STDERR_FILENO) != 0};
    return RunSyncProgram(std::vector<std::string>(argv + 1, argv + argc), streams);
}
