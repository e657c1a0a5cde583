/*
 * Connects the manual view to the application: the context methods forward to the current
 * document, the store, the prompter or the frame, and PlugManualView gives the frame the means to
 * create the view.
 */
#include "app/manual_view_document.h"

#include "app/sync_frame.h"
#include "app/veltrane_app.h"
#include "app/veltrane_doc.h"
#include "manual/ftp_view2.h"
#include "ui/qt_prompter.h"

#include <QStatusBar>

CSyncFtpSite& CManualViewDocument::Site() {
    return m_app.Doc().Site();
}

bool CManualViewDocument::SiteLoaded() const {
    return m_app.Doc().Fields().loaded;
}

SettingsStore& CManualViewDocument::Store() {
    return m_app.Store();
}

Prompter& CManualViewDocument::Asker() {
    return m_app.Asker();
}

QStatusBar* CManualViewDocument::StatusBar() {
    return m_app.Frame().statusBar();
}

void CManualViewDocument::CommandsChanged() {
    m_app.Frame().UpdateCommandStates();
}

bool CManualViewDocument::NewDocument() {
    return m_app.NewDocumentFile();
}

// The name, loaded flag and title are set before the notification, so listeners already see the
// named site.
void CManualViewDocument::NameNewSite(const std::string& address) {
    CVeltraneDoc& doc = m_app.Doc();
    doc.Fields().registeredName = address;
    doc.Fields().loaded = true;
    doc.SetTitle(address);
    doc.MarkModifiedAndNotify();
}

void CVeltraneApp::PlugManualView() {
    m_manualDocument = std::make_unique<CManualViewDocument>(*this);
    // The frame calls this factory at the first switch to the manual view. Until then m_manualView
    // is null and the second function answers that nobody is logged on.
    m_frame->SetManualView({[this](QWidget* parent) {
                                auto* view = new FtpView2(*m_manualDocument, parent);
                                m_manualView = view;
                                return view;
                            },
                            [this] { return m_manualView && m_manualView->LoggedOn(); }});
}
