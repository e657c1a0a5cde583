#pragma once

#include "ftp/ftp_result.h"

#include <functional>
#include <string>

class CFtp;

// A download that never leaves a broken file where a good one was: `copy` writes into a new
// temporary file beside `target`, which replaces the target only when the copy succeeded and
// was not stopped part way (`session`'s LastTransferCut: Stopped); otherwise it is removed.
// `session` logs why a copy did not land; `hostName` names the host file in those lines.
FtpResult ReplaceLocalFile(CFtp& session, const std::string& target, const std::string& hostName,
                           const std::function<FtpResult(const std::string& temp)>& copy);
