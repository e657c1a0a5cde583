/*
 * Creates the prompter, document, run and main window, carries out the start-up steps and guards
 * every replacement of the document. Opening and creating a document both refuse while the frame
 * reports it busy, then offer to save changes, and only then touch the document. The document
 * announces the change by signal, and the frame follows.
 */
#include "app/veltrane_app.h"

#include "app/command_line.h"
#include "app/manual_view_document.h"
#include "app/site_command_document.h"
#include "app/site_run.h"
#include "app/splash_window.h"
#include "app/sync_frame.h"
#include "app/veltrane_doc.h"
#include "platform/settings_store.h"
#include "platform/socket_layer.h"
#include "ui/command_ids.h"
#include "ui/qt_prompter.h"
#include "ui/sync_view.h"
#include "ui/tip_window.h"

#include <QProcess>
#include <QTimer>

// The pictures are linked into a static library, so they are registered by hand.
static void InitResources() {
    Q_INIT_RESOURCE(veltrane);
}

// The order of the members matters: the document needs the prompter, the run needs the document,
// and the frame uses all of them. Being declared after them, the frame is also destroyed before
// them. The prompter starts without a window and gets the frame once that exists.
CVeltraneApp::CVeltraneApp(SettingsStore& store)
    : m_store(store), m_prompter(std::make_unique<QtPrompter>(nullptr)),
      m_doc(std::make_unique<CVeltraneDoc>(*m_prompter)),
      m_run(std::make_unique<CSiteRun>(*m_doc, m_store,
                                       [this] { return m_settings.m_bDelHostFirst; })),
      m_siteCommandDocument(std::make_unique<CSiteCommandDocument>(*this)) {
    InitResources();
    m_settings.Read(m_store);
    m_recent.Load(m_store);
    m_frame = std::make_unique<CSyncFrame>(*this);
    m_prompter->SetWindow(m_frame.get());
    RegisterCommands();
    PlugManualView();
}

CVeltraneApp::~CVeltraneApp() = default;

SyncRun& CVeltraneApp::Run() {
    return *m_run;
}

bool CVeltraneApp::Start(const CommandLineInfo& commandLine) {
    if (!SocketLayerAvailable()) {
        m_prompter->Message("Windows ｿｹｯﾄの初期化に失敗しました。", Prompter::Error, Prompter::Ok);
        return false;
    }
    m_frame->RestorePlacement();
    m_frame->show();
    m_frame->ShowSplash(commandLine.showSplash);
    if (!commandLine.fileName.empty() && !OpenDocumentFile(commandLine.fileName)) {
        m_prompter->Message("ｺﾏﾝﾄﾞﾗｲﾝのﾌｧｲﾙが開けないか、他の原因でｴﾗｰが発生しています。",
                            Prompter::Error, Prompter::Ok);
    }
    ShowStartUpTip(commandLine);
    // A document named on the command line is the one meant, also when it failed: a /DoSync
    // must not run the most recent site in its place.
    if (commandLine.fileName.empty() && m_settings.m_bOpenMRU && !m_recent.Entries().empty())
        OpenDocumentFile(m_recent.Entries().front());
    if (!m_settings.m_strExecAtCommand.empty()) {
        // Split into program and arguments as a command line; a text of blanks gives an empty list
        // and starts nothing. The program runs detached and is not waited for.
        QStringList arguments =
            QProcess::splitCommand(QString::fromStdString(m_settings.m_strExecAtCommand));
        if (!arguments.isEmpty()) {
            const QString program = arguments.takeFirst();
            QProcess::startDetached(program, arguments);
        }
    }
    if (commandLine.runNow) {
        // Posted, so the transfer begins from the event loop. RunCommand refuses it if the run
        // command is disabled by then.
        QTimer::singleShot(0, m_frame.get(), [this] { m_frame->RunCommand(CmdRun); });
    }
    return true;
}

void CVeltraneApp::ShowStartUpTip(const CommandLineInfo& commandLine) {
    // An unattended run must not wait for a person to close the tip.
    if (!commandLine.showTip || commandLine.runNow)
        return;
    // Created even when it is not shown, so the next tip is the one after this.
    auto* tip = new CTipDlg(m_store, m_frame.get());
    if (!tip->StartUp()) {
        delete tip;
        return;
    }
    tip->setAttribute(Qt::WA_DeleteOnClose);
    // The tip waits until the splash is gone, so the two are not shown together.
    if (CSplashWindow* splash = CSplashWindow::Current())
        connect(splash, &QObject::destroyed, tip, &QDialog::open);
    else
        tip->open();
}

void CVeltraneApp::SaveSettings() {
    m_settings.Write(m_store);
    m_recent.Save(m_store);
    m_store.Flush();
}

bool CVeltraneApp::SaveModifiedDocument() {
    return m_doc->SaveModified([this] { return m_frame->ChooseSavePath(); });
}

bool CVeltraneApp::NewDocumentFile() {
    // The busy test comes first, so nobody is asked to save for a request that is refused anyway.
    if (m_frame->DocumentBusy() || !SaveModifiedDocument())
        return false;
    m_doc->NewDocument();
    return true;
}

bool CVeltraneApp::OpenDocumentFile(const std::string& path) {
    if (m_frame->DocumentBusy())
        return false;
    // Paths are compared in normal form. A match counts as success without reading the file again,
    // which keeps unsaved changes.
    if (m_doc->Fields().loaded && !m_doc->PathName().empty() &&
        NormalPath(m_doc->PathName()) == NormalPath(path))
        return true;
    if (!SaveModifiedDocument())
        return false;
    // On failure the document has already been replaced by a new, empty one, and the recent list
    // stays as it was.
    if (!m_doc->OpenDocument(path))
        return false;
    m_recent.Add(path);
    // Written at once and not left to SaveSettings.
    m_recent.Save(m_store);
    m_frame->RecentFilesChanged();
    return true;
}
