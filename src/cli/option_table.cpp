#include "cli/command_line_options.h"

namespace {

constexpr OptionSpec kOptions[] = {
    {"dry-run", nullptr,
     "log on and compare, then print what the run would do (plan: lines); nothing changes on "
     "either side, no transfer log or cache file is written, and a time difference that needs "
     "the probe file is taken as 0"},
    {"q,quiet", nullptr, "print only the error lines of the FTP command log"},
    {"y,yes", nullptr,
     "answer yes to every question; without it, and without a terminal, a question that needs "
     "a person ends the run"},
    {"trust-fingerprint", "SHA256:BASE64",
     "trust a server certificate that does not verify when its SHA-256 fingerprint is this one "
     "(as the refusal prints it); it is kept for later runs"},
    {"accept-host-key", "SHA256:BASE64",
     "accept an SFTP host that ~/.ssh/known_hosts does not know when its host key has this "
     "SHA-256 fingerprint (as ssh-keygen -l prints it); the key is added to known_hosts"},
    {"v,verbose", nullptr, "with --list, also print the FTP command log on standard error"},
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

std::span<const OptionSpec> OptionTable() {
    return kOptions;
}
