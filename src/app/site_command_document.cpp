/*
 * Forwards the site dialogs' requests to the application's one document, fetched anew through the
 * application on each call, so that no reference is kept to a site that opening another document
 * replaces.
 */
#include "app/site_command_document.h"

#include "app/veltrane_app.h"
#include "app/veltrane_doc.h"

SiteDocumentFields& CSiteCommandDocument::Fields() {
    return m_app.Doc().Fields();
}

CSyncFtpSite& CSiteCommandDocument::Site() {
    return m_app.Doc().Site();
}

bool CSiteCommandDocument::NewDocument() {
    return m_app.NewDocumentFile();
}

bool CSiteCommandDocument::ForgetPath() {
    // The save offer must come first, because forgetting the path also clears the modified flag.
    if (!m_app.SaveModifiedDocument())
        return false;
    m_app.Doc().ForgetPath();
    return true;
}

void CSiteCommandDocument::SetTitle(const std::string& title) {
    m_app.Doc().SetTitle(title);
}

void CSiteCommandDocument::MarkModifiedAndNotify() {
    m_app.Doc().MarkModifiedAndNotify();
}
