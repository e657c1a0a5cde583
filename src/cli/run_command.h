#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_io.h"
#include "cli/terminal_streams.h"

#include <functional>
#include <iosfwd>
#include <string>

class CSyncFtpSite;
struct SiteDocumentFields;

// veltrane-sync [--dry-run] [-q] [--yes] SITE.vlt [SITE2.vlt ...]: runs each site document's
// transfer and, after a success, the next site document it names. The FTP command log goes to
// `out`, questions and the progress line to `err`. With --dry-run each site is only compared
// and the plan printed; nothing changes on either side and no transfer log is written.
// Returns the exit status (cli/exit_status.h).
int RunTransferCommand(const ParsedOptions& options, TerminalStreams& streams);

// How a transfer asks: on the terminal when there is one, every question answered yes with
// `yes`, the password from VELTRANE_PASSWORD first; `onUnanswered` ends what the question
// belonged to.
TerminalPrompter::Options TransferAsking(const TerminalStreams& streams, bool yes,
                                         std::function<void()> onUnanswered);
// The clock rule before a transfer, its lines in the FTP command log.
std::function<bool()> ClockRuleBeforeTransfer(Prompter& prompter, SessionOutput& output);
// --trust-fingerprint and --accept-host-key, when given, are fingerprints; false after saying
// which is not on `err`.
bool PeerOptionsValid(const ParsedOptions& parsed, std::ostream& err);
// Reads a site document for a run; false after saying why on `err`.
bool LoadSiteForRun(const std::string& document, CSyncFtpSite& site, SiteDocumentFields& fields,
                    std::ostream& err);
// The transfer log of a run of `document` today, as the settings name it; empty: none.
std::string TransferLogPathFor(const std::string& document);
