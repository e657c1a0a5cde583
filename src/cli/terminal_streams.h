#pragma once

#include <iosfwd>

// Where a command talks: its results and the FTP command log go to `out`, questions, errors
// and the progress line to `err`, answers come from `in`.
struct TerminalStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inputIsTerminal = false;
    bool errIsTerminal = false;
};
