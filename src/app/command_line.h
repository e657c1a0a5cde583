#pragma once

#include <string>
#include <vector>

// The main program's command line taken apart.
struct CommandLineInfo {
    // The first argument that is not a switch: the site document to open.
    std::string fileName;
    bool showSplash = true;
    bool showTip = true;
    // Start the transfer of the opened site at once.
    bool runNow = false;
    // Print the usage (--help, -h, /?) or the version (--version) and end.
    bool showHelp = false;
    bool showVersion = false;
    // Switches this program does not know, as given, for the caller to handle.
    std::vector<std::string> unknownSwitches;
    // Arguments after the file name that are not switches either.
    std::vector<std::string> extraArguments;
};

// `arguments` without the program's own name. A switch begins with "-" or "/" and its name
// is compared ignoring case; "--" also begins one. Because local paths begin with "/" here, an
// argument that holds a further "/" is a path, never a switch. After a lone "--" every
// argument is a path.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);
