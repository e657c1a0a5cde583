#pragma once

#include "cli/exit_status.h"

#include <iosfwd>
#include <string>

struct SiteDocumentFields;
struct SiteRecord;

// Reads the site document at `path`. When it cannot be read its messages go to `err` and the
// status says why: kExitLocalFileSystem for a file that cannot be opened or read,
// kExitSomeFailed for one that is no site document of a known form.
ExitStatus OpenSiteDocument(const std::string& path, SiteRecord& record, SiteDocumentFields& doc,
                            std::ostream& err);
