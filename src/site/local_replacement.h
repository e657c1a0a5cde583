#pragma once

#include "ftp/ftp_result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CFtp;

// What a downloaded file takes before it takes its name, so that a run killed at any moment
// leaves no file that looks newer than the host's copy: its times (the PC's clock) and a
// cleared archive attribute.
struct LocalFinish {
    std::optional<std::int64_t> time;
    bool normalAttributes = false;
};
void ApplyLocalFinish(const std::string& path, const LocalFinish& finish);

// A download that never leaves a broken file where a good one was: `copy` writes into a new
// temporary file beside `target`, which replaces the target only when the copy succeeded and
// was not stopped part way (`session`'s LastTransferCut: Stopped); otherwise it is removed.
// `session` logs why a copy did not land; `hostName` names the host file in those lines. The
// temporary file takes `finish` before it replaces the target.
FtpResult ReplaceLocalFile(CFtp& session, const std::string& target, const std::string& hostName,
                           const LocalFinish& finish,
                           const std::function<FtpResult(const std::string& temp)>& copy);
