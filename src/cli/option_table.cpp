/*
 * Holds the command line's options as one constant table and hands it out as a span. The same rows
 * carry what parsing needs (the names and whether a value follows) and what the help prints, so
 * the two cannot drift apart. What an option does is decided by the code that asks ParsedOptions
 * for its long name.
 */
#include "cli/command_line_options.h"

namespace {

// The long name is the key that other code passes to IsSet, Value and Values, so renaming one here
// means changing those calls too; TakeRunOptions, for example, asks for "dry-run" and
// "max-delete". A row with nullptr as its value name is a switch, and giving it a name makes the
// option require a value. Limits and defaults in the help are plain text: the range of --parallel
// is enforced with kMaxConnections in TakeRunOptions, so a change there needs a change of the
// wording here. Rows may be moved freely, but the help follows their order.
constexpr OptionSpec kOptions[] = {
    {"n,dry-run", nullptr,
     "log on and compare, then print what the run would do (plan: lines); nothing changes on "
     "either side, no transfer log or cache file is written, and a time difference that needs "
     "the probe file is taken as 0"},
    {"q,quiet", nullptr, "print nothing when the run succeeds; errors still go to standard error"},
    {"v,verbose", nullptr, "print the FTP command log on standard error"},
    {"y,yes", nullptr,
     "answer yes to every question; without it, and without a terminal, a question that needs "
     "a person ends the run"},
    {"trust-fingerprint", "SHA256:BASE64",
     "trust a server certificate that does not verify when its SHA-256 fingerprint is this one "
     "(as the refusal prints it); it is kept for later runs"},
    {"accept-host-key", "SHA256:BASE64",
     "accept an SFTP host that ~/.ssh/known_hosts does not know when its host key has this "
     "SHA-256 fingerprint (as ssh-keygen -l prints it); the key is added to known_hosts"},
    {"json", nullptr,
     "print the plan of --dry-run and the result of each site as JSON lines on standard "
     "output, instead of the summary (also with -q)"},
    {"log-file", "FILE", "also append the run's transfer log to FILE"},
    {"password-file", "FILE",
     "take the password from the first line of FILE, for every site of this run"},
    {"no-delete", nullptr, "delete nothing on either side in this run"},
    {"exclude", "PATTERN",
     "leave names that match PATTERN (a name or a wildcard such as *.bak, letter case "
     "ignored) out of this run, beside the site's own exclusions; may be repeated"},
    {"parallel", "N",
     "move up to N files at once, on N connections to the host, in this run (1 to 8; "
     "default: the site's setting, 2 unless changed; a host that refuses extra connections "
     "gets the run on the ones it takes)"},
    {"max-delete", "N",
     "end the run with status 1 before it changes anything when it would delete more than N "
     "files or folders (a folder counts once)"},
    {"list", nullptr,
     "list HOSTPATH (default: the site's host folder) as JSON lines, one per entry"},
    {"show", nullptr, "print every setting of the site document as JSON and exit"},
    {"broken-links", nullptr,
     "print the broken links of the site's local pages as JSON lines (file, line, link, "
     "reason)"},
    {"network", nullptr, "with --broken-links, also check http, https and ftp links"},
    {"unused-files", nullptr,
     "print the files of the site's local folder that no page links to as JSON lines"},
    {"katakana", nullptr,
     "print the lines of the site's local text files that hold half-width katakana as JSON "
     "lines"},
    {"local-links", nullptr,
     "print the links of the site's local pages to files of this computer as JSON lines, "
     "with their relative form"},
    {"convert", nullptr,
     "with --katakana, convert every file found to full-width katakana; with --local-links, "
     "rewrite every link found as a relative path"},
    {"watch", nullptr,
     "transfer the site, then keep the host up to date: each time saved changes have been "
     "quiet for the settle delay, transfer the folders they are in; SIGTERM, SIGHUP or Ctrl+C "
     "ends it (exit 0 when the host is in step then)"},
    {"settle", "SECONDS", "with --watch, the quiet time before a transfer (default 1)"},
    {"h,help", nullptr, "show this help and exit"},
    {"version", nullptr, "show the version and exit"},
};

} // namespace

// The span covers the whole array, so a new row is included without a count to update. The array
// has static storage, so the span stays valid for the whole run.
std::span<const OptionSpec> OptionTable() {
    return kOptions;
}
