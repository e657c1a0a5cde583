#pragma once

#include <iosfwd>
#include <string>

// veltrane-sync --show: writes every setting of the site document at `path` to `out` as one
// JSON object, the password masked. A document that cannot be read writes its messages to
// `err`. Returns the exit status: 0 shown, 1 not readable.
int RunShowCommand(const std::string& path, std::ostream& out, std::ostream& err);
