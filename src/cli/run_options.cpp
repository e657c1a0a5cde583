/*
 * Turns the parsed command line into RunOptions and checks the values. TakeRunOptions copies
 * switches and texts first, then validates fingerprints, patterns and numbers, and stops at the
 * first error. After a false return the options may be partly filled and should not be used.
 */
#include "cli/run_options.h"

#include "ftp/peer_identity.h"
#include "site/connection_count.h"

#include <charconv>

std::string PeerOptionError(const ParsedOptions& parsed) {
    // An option that is absent passes; one that is given must normalise to something that is not
    // empty.
    for (const char* name : {"trust-fingerprint", "accept-host-key"})
        if (parsed.IsSet(name) && NormalizedFingerprint(parsed.Value(name)).empty())
            return std::string("--") + name +
                   ": not a SHA-256 fingerprint (SHA256:<base64>, as the refusal prints it)";
    return std::string();
}

bool TakeRunOptions(const ParsedOptions& parsed, RunOptions& options, std::string& error) {
    options.dryRun = parsed.IsSet("dry-run");
    options.quiet = parsed.IsSet("quiet");
    options.verbose = parsed.IsSet("verbose");
    options.yes = parsed.IsSet("yes");
    options.json = parsed.IsSet("json");
    options.noDelete = parsed.IsSet("no-delete");
    options.excludes = parsed.Values("exclude");
    options.logFile = parsed.Value("log-file");
    options.passwordFile = parsed.Value("password-file");
    options.documents = parsed.Positional();
    options.trustedFingerprint = NormalizedFingerprint(parsed.Value("trust-fingerprint"));
    options.acceptedHostKey = NormalizedFingerprint(parsed.Value("accept-host-key"));
    if (error = PeerOptionError(parsed); !error.empty())
        return false;
    // Patterns are compared with names, not paths, so a slash is refused, and so is an empty
    // pattern.
    for (const std::string& pattern : options.excludes)
        if (pattern.empty() || pattern.find('/') != std::string::npos) {
            error = "--exclude takes a name or a wildcard pattern without '/': '" + pattern + "'";
            return false;
        }
    if (parsed.IsSet("parallel")) {
        const std::string text = parsed.Value("parallel");
        int value = 0;
        const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character that is no digit, so the end check is what
        // refuses "4x". Empty text and numbers too large for an int set the error code.
        if (code != std::errc() || end != text.data() + text.size() || value < 1 ||
            value > kMaxConnections) {
            error = "--parallel takes a number from 1 to " + std::to_string(kMaxConnections) +
                    ": '" + text + "'";
            return false;
        }
        // Without the option the value stays unset, which leaves the site's own setting in force.
        options.parallel = value;
    }
    if (parsed.IsSet("max-delete")) {
        const std::string text = parsed.Value("max-delete");
        long long value = -1;
        const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
        // 0 is accepted and differs from leaving the option out: it allows no deletion at all,
        // while an unset limit allows any number.
        if (code != std::errc() || end != text.data() + text.size() || value < 0) {
            error = "--max-delete takes a number of 0 or more: '" + text + "'";
            return false;
        }
        options.maxDelete = value;
    }
    return true;
}
