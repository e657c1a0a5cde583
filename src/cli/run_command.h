#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Where an unattended run talks: the FTP command log goes to `out`, questions and the progress
// line to `err`, answers come from `in`.
struct TerminalStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inputIsTerminal = false;
    bool errIsTerminal = false;
};

// veltrane-sync [--dry-run] [-q] [--yes] SITE.vlt [SITE2.vlt ...]: runs each site document's
// transfer and, after a success, the next site document it names. 0 when every run succeeded,
// 1 otherwise, 2 for a bad command line. With --dry-run each site is only compared and the
// plan printed; nothing changes on either side and no transfer log is written.
int RunTransferCommand(const std::vector<std::string>& args, TerminalStreams& streams);
