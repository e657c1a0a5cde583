/*
 * Loads a site document and turns a failure into an exit status. Messages are printed only on
 * failure, with control characters escaped so that they cannot disturb the terminal.
 */
#include "cli/open_site.h"

#include "platform/text_utils.h"
#include "site/site_document.h"

#include <ostream>
#include <vector>

ExitStatus OpenSiteDocument(const std::string& path, SiteRecord& record, SiteDocumentFields& doc,
                            std::ostream& err) {
    std::vector<std::string> messages;
    SiteFileError error = SiteFileError::None;
    if (LoadSiteDocument(path, record, doc, messages, &error))
        return kExitDone;
    for (const std::string& message : messages)
        err << EscapeControls(message) << '\n';
    return error == SiteFileError::FileSystem ? kExitLocalFileSystem : kExitSomeFailed;
}
