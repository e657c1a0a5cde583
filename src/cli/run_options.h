#pragma once

#include "cli/command_line_options.h"

#include <optional>
#include <string>
#include <vector>

// What the command line asks of a transfer, beside the site documents' own settings.
struct RunOptions {
    bool dryRun = false, quiet = false, verbose = false, yes = false, json = false;
    bool noDelete = false;
    std::vector<std::string> excludes;
    std::optional<long long> maxDelete;
    // --parallel: the connections of this run; none: the site's own setting.
    std::optional<int> parallel;
    std::string logFile, passwordFile;
    // --trust-fingerprint and --accept-host-key, normalised: the one certificate and the one
    // SSH host key trusted without a question.
    std::string trustedFingerprint, acceptedHostKey;
    std::vector<std::string> documents;
};

// The reason when --trust-fingerprint or --accept-host-key is given but is no fingerprint;
// empty when both are fine.
std::string PeerOptionError(const ParsedOptions& parsed);

// False with `error` for a value that does not fit its option.
bool TakeRunOptions(const ParsedOptions& parsed, RunOptions& options, std::string& error);
