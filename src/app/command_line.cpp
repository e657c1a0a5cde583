/*
 * Sorts the arguments in one pass from left to right into flags, unknown switches, one file name
 * and extras. Nothing is rejected here: whatever has no place is kept in a list for the caller.
 * The pass has a single piece of state, whether a lone "--" has been seen, and from then on
 * nothing is tested as a switch.
 */
#include "app/command_line.h"

#include "platform/text_utils.h"

namespace {

bool IsSwitch(const std::string& argument) {
    // A lone "-" or "/" has no name after it and counts as a path.
    if (argument.size() < 2)
        return false;
    if (argument[0] == '-')
        return true;
    // "/NoTip" is a switch and "/home/a.vlt" a path. A file directly under the root, such as
    // "/a.vlt", needs "--" before it.
    return argument[0] == '/' && argument.find('/', 1) == std::string::npos;
}

std::string SwitchName(const std::string& argument) {
    return argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
}

void ApplySwitch(CommandLineInfo& info, const std::string& argument) {
    const std::string name = SwitchName(argument);
    if (EqualsIgnoreAsciiCase(name, "NoSplash"))
        info.showSplash = false;
    else if (EqualsIgnoreAsciiCase(name, "NoTip"))
        info.showTip = false;
    else if (EqualsIgnoreAsciiCase(name, "DoSync"))
        info.runNow = true;
    else if (EqualsIgnoreAsciiCase(name, "help") || EqualsIgnoreAsciiCase(name, "h") || name == "?")
        info.showHelp = true;
    else if (EqualsIgnoreAsciiCase(name, "version"))
        info.showVersion = true;
    else
        info.unknownSwitches.push_back(argument);
}

} // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineInfo info;
    bool switchesEnded = false;
    for (const std::string& argument : arguments) {
        // This test must come before IsSwitch, which would also accept "--" and report it as
        // unknown.
        if (!switchesEnded && argument == "--") {
            switchesEnded = true;
        } else if (!switchesEnded && IsSwitch(argument)) {
            ApplySwitch(info, argument);
        } else if (info.fileName.empty()) {
            // An empty argument leaves the name empty, so the next path still takes this place.
            info.fileName = argument;
        } else {
            info.extraArguments.push_back(argument);
        }
    }
    return info;
}
