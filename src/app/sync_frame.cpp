/*
 * Builds the main window and routes its commands, view changes, saving and closing. RunCommand
 * sends an id to the manual view when that claims it, otherwise to the handler map. Enabled states
 * are worked out from the document, the run and the manual view, after each command and on a
 * timer. The two views take turns as central widget, each with its own remembered rectangle: the
 * automatic view has a fixed size, the manual view can be resized. The window is also the
 * automatic view's context and answers its questions from the application object.
 */
#include "app/sync_frame.h"

#include "app/recent_files.h"
#include "app/splash_window.h"
#include "app/veltrane_app.h"
#include "app/veltrane_doc.h"
#include "app/window_rects.h"
#include "ftp/ping.h"
#include "platform/data_folders.h"
#include "platform/settings_store.h"
#include "site/sync_ftp_site.h"
#include "ui/command_ids.h"
#include "ui/command_rules.h"
#include "ui/help_topics.h"
#include "ui/qt_prompter.h"
#include "ui/sync_run.h"
#include "ui/sync_view.h"
#include "ui/view_commands.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace {

constexpr int kCommandUpdateMs = 250;

// Part of the key under which window rectangles are stored. A window without a screen gives an
// invalid size of -1 by -1, not an error.
QSize ScreenSize(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace

// The application must have its document and run ready before it creates this window, since the
// command states are read from both during construction. The automatic view receives the window as
// its context before this body runs, when only m_app is set.
CSyncFrame::CSyncFrame(CVeltraneApp& app)
    : m_app(app), m_syncView(new CSyncView(*this, this)), m_currentView(CmdAutoView) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCentralWidget(m_syncView);
    m_syncView->setProperty("helpTopic", HelpTopicForView(CmdAutoView));
    // The actions must exist before any handler is registered: each registration refreshes the
    // command states, and that looks up some actions with at(), which throws when they are
    // missing.
    CreateActions();
    CreateToolBars();
    BuildMenuBar();
    statusBar()->showMessage("ﾚﾃﾞｨ");
    setAcceptDrops(true);
    RegisterFrameCommands();
    connect(&m_app.Doc(), &CVeltraneDoc::TitleChanged, this, &CSyncFrame::UpdateCaption);
    connect(&m_app.Doc(), &CVeltraneDoc::DocumentChanged, this, [this] {
        m_syncView->DocumentChanged();
        if (m_manualCommands)
            m_manualCommands->DocumentChanged();
        UpdateCommandStates();
    });
    // A sync tool bar that is closed, floated or docked again changes what the form needs.
    const auto refit = [this] { QTimer::singleShot(0, this, &CSyncFrame::FitToSyncView); };
    // The refit is posted, so the size is taken after the tool bar's change has been carried out
    // and not in the middle of it.
    connect(m_syncBar, &QToolBar::visibilityChanged, this, refit);
    connect(m_syncBar, &QToolBar::topLevelChanged, this, refit);
    connect(&m_commandTimer, &QTimer::timeout, this, &CSyncFrame::UpdateCommandStates);
    m_commandTimer.start(kCommandUpdateMs);
    UpdateCaption();
    UpdateCommandStates();
    FitToSyncView();
}

CSyncFrame::~CSyncFrame() = default;

void CSyncFrame::RegisterFrameCommands() {
    SetCommandHandler(CmdSave, [this] { Save(); });
    SetCommandHandler(CmdSaveAs, [this] { SaveAs(); });
    SetCommandHandler(CmdExit, [this] { close(); });
    SetCommandHandler(CmdRun, [this] { m_syncView->StartTransfer(); });
    SetCommandHandler(CmdStop, [this] { m_syncView->StopTransfer(); });
    SetCommandHandler(CmdPing, [this] { Ping(); });
    SetCommandHandler(CmdFullTraversal, [this] { m_app.Doc().Site().ToggleFullTraversal(); });
    SetCommandHandler(CmdClearCache, [this] { m_app.Doc().ClearCache(); });
    SetCommandHandler(CmdShowToolBars, [this] { ShowViewToolBars(); });
    SetCommandHandler(CmdAutoView, [this] { SwitchToView(CmdAutoView); });
}

// Replaces an earlier handler for the same id. The states are refreshed at once, because having a
// handler is part of what enables a command.
void CSyncFrame::SetCommandHandler(int id, std::function<void()> handler) {
    m_handlers[id] = std::move(handler);
    UpdateCommandStates();
}

// Only stores the factory; the view is created at the first switch to it. Registering the handler
// is what lets the manual view command become enabled.
void CSyncFrame::SetManualView(ManualView manualView) {
    m_manual = std::move(manualView);
    SetCommandHandler(CmdManualView, [this] { SwitchToView(CmdManualView); });
}

QAction* CSyncFrame::Action(int id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// False for every id until the manual view has been created. From then on the ids it handles stay
// with it, even while the automatic view is shown.
bool CSyncFrame::ManualOwns(int id) const {
    return m_manualCommands && m_manualCommands->Handles(id);
}

bool CSyncFrame::RunCommand(int id) {
    // The timer may have left the states up to 250 ms old, so they are brought up to date before
    // the enabled test.
    UpdateCommandStates();
    if (ManualOwns(id)) {
        // A command owned by the manual view does not fall back to a frame handler: with the
        // automatic view in front it is refused.
        if (m_currentView != CmdManualView || !m_manualCommands->IsEnabled(id))
            return false;
        m_manualCommands->Run(id);
        UpdateCommandStates();
        return true;
    }
    const auto handler = m_handlers.find(id);
    QAction* action = Action(id);
    // A handler whose id has no action has no enabled state to test and simply runs.
    if (handler == m_handlers.end() || (action && !action->isEnabled()))
        return false;
    handler->second();
    UpdateCommandStates();
    return true;
}

bool CSyncFrame::TransferBusy() const {
    // A run ended by force still uses the site until its connections have wound down.
    return m_syncView->TransferRunning() || m_app.Doc().Site().IsRunning() ||
           m_app.Run().WindingDown() || (m_manualCommands && m_manualCommands->Busy());
}

// Wider than TransferBusy: a manual view that is logged on but idle also keeps the document from
// being replaced, although it does not keep the window from closing.
bool CSyncFrame::DocumentBusy() const {
    return TransferBusy() || (m_manual.loggedOn && m_manual.loggedOn());
}

CommandState CSyncFrame::CurrentCommandState() const {
    const CVeltraneDoc& doc = m_app.Doc();
    CommandState state;
    state.siteLoaded = doc.Fields().loaded;
    state.transferRunning = TransferBusy();
    state.loggedOn = m_manual.loggedOn && m_manual.loggedOn();
    state.modified = doc.IsModified();
    state.cacheFileExists = doc.CacheFileExists();
    return state;
}

// Runs on every timer tick, so it must stay cheap and must not ask the user anything. Ids of the
// manual view take their enabled and checked states from it; the others need a handler and a rule
// that allows them.
void CSyncFrame::UpdateCommandStates() {
    const CommandState state = CurrentCommandState();
    const bool manual = m_currentView == CmdManualView;
    for (const auto& [id, action] : m_actions) {
        if (ManualOwns(id)) {
            action->setEnabled(manual && m_manualCommands->IsEnabled(id));
            action->setChecked(m_manualCommands->IsChecked(id));
            continue;
        }
        bool enabled = m_handlers.count(id) != 0 && IsCommandEnabled(id, state);
        // Going back to the automatic view needs a loaded site, no logon and no transfer, on top
        // of the general rule.
        if (id == CmdAutoView)
            enabled = enabled && state.siteLoaded && !state.loggedOn && !state.transferRunning;
        action->setEnabled(enabled);
    }
    m_actions.at(CmdFullTraversal)->setChecked(m_app.Doc().Site().FullTraversal());
    // The menu-bar entry is a separate action, so it has to copy the state of the site edit
    // command.
    if (m_editEntry)
        m_editEntry->setEnabled(m_actions.at(CmdSiteEdit)->isEnabled());
    m_syncView->UpdateWatchControls();
}

void CSyncFrame::UpdateCaption() {
    setWindowTitle(QString("Veltrane - %1").arg(QString::fromStdString(m_app.Doc().Title())));
}

// Fixes the window to the size the form asks for. The manual view is left alone, as this would
// stop the user from resizing it.
void CSyncFrame::FitToSyncView() {
    if (m_currentView != CmdAutoView)
        return;
    // Without this the size hint could still come from the layout before the last change.
    layout()->activate();
    setFixedSize(sizeHint());
}

void CSyncFrame::RecentFilesChanged() {
    BuildSiteMenu();
}

// Combines the frame's top left corner with the size of the inner area, which is what move() and
// resize() expect. A frame at 100,80 around a 640 by 480 interior gives 100,80 and 640 by 480, so
// storing and restoring does not make the window grow by its borders. Minimised or maximised, it
// takes the normal size.
QRect CSyncFrame::WindowRect() const {
    const QRect normal = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    return {frameGeometry().topLeft(), normal.size()};
}

// A null rectangle means nothing is remembered, and the window stays where it is. The automatic
// view uses moveOnly because its size comes from the form.
void CSyncFrame::PlaceWindow(const QRect& rect, bool moveOnly) {
    if (rect.isNull())
        return;
    move(rect.topLeft());
    if (!moveOnly)
        resize(rect.size());
}

void CSyncFrame::RestorePlacement() {
    const QSize screen = ScreenSize(this);
    m_autoRect = m_manualRect = QRect();
    ReadViewRect(m_app.Store(), SyncViewRectKey(screen), m_autoRect);
    ReadViewRect(m_app.Store(), FtpViewRectKey(screen), m_manualRect);
    // Only the automatic rectangle is applied here; the manual one waits for the first switch.
    if (!isMinimized())
        PlaceWindow(m_autoRect, true);
}

// Takes the current view's rectangle from the window and the other from its last use. A null one
// is not written, so it does not overwrite a stored value.
void CSyncFrame::StoreRects() {
    (m_currentView == CmdAutoView ? m_autoRect : m_manualRect) = WindowRect();
    const QSize screen = ScreenSize(this);
    if (!m_autoRect.isNull())
        WriteViewRect(m_app.Store(), SyncViewRectKey(screen), m_autoRect);
    if (!m_manualRect.isNull())
        WriteViewRect(m_app.Store(), FtpViewRectKey(screen), m_manualRect);
}

void CSyncFrame::ApplyViewWindowStyle() {
    const bool manual = m_currentView == CmdManualView;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowMaximizeButtonHint, manual);
    // Lifts the fixed size set for the automatic view; otherwise the maximise button and the
    // borders could not change the size.
    if (manual) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Qt hides a window when its flags change, so one that was visible must be shown again.
    if (visible)
        show();
}

void CSyncFrame::ShowViewToolBars() {
    const bool manual = m_currentView == CmdManualView;
    m_syncBar->setVisible(!manual);
    m_manualBasicBar->setVisible(manual);
    m_manualOperationBar->setVisible(manual);
}

void CSyncFrame::SwitchToView(int view) {
    if (view == m_currentView)
        return;
    const bool toManual = view == CmdManualView;
    // Created once and kept, so later switches find the view as it was left. The cast gives null
    // for a view without commands of its own.
    if (toManual && !m_manualView) {
        m_manualView = m_manual.create(this);
        m_manualView->setProperty("helpTopic", HelpTopicForView(CmdManualView));
        m_manualView->hide();
        m_manualCommands = dynamic_cast<ViewCommands*>(m_manualView);
    }
    // Must be read before the flags, the central widget and the size change, since it becomes the
    // remembered rectangle of the view being left.
    const QRect present = WindowRect();
    QWidget* oldView = toManual ? static_cast<QWidget*>(m_syncView) : m_manualView;
    QWidget* newView = toManual ? m_manualView : static_cast<QWidget*>(m_syncView);
    if (toManual) {
        m_autoRect = present;
        // With no stored rectangle the manual view opens at the present place and size.
        if (m_manualRect.isNull())
            m_manualRect = present;
    } else {
        m_manualRect = present;
    }
    m_currentView = view;
    statusBar()->showMessage("ビュー切り替え中...");
    // Taking the old view out keeps it alive; setCentralWidget would otherwise delete the widget
    // it replaces.
    takeCentralWidget();
    oldView->hide();
    setCentralWidget(newView);
    newView->show();
    ShowViewToolBars();
    BuildMenuBar();
    ApplyViewWindowStyle();
    if (toManual)
        PlaceWindow(m_manualRect, false);
    else {
        // The size is fixed first, then the window is only moved to its remembered place.
        FitToSyncView();
        PlaceWindow(m_autoRect, true);
    }
    newView->setFocus();
    UpdateCaption();
    UpdateCommandStates();
    statusBar()->showMessage("ビュー切り替え完了");
}

void CSyncFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The form's size is only final once the window is polished for showing.
    FitToSyncView();
}

void CSyncFrame::closeEvent(QCloseEvent* event) {
    (m_currentView == CmdAutoView ? m_autoRect : m_manualRect) = WindowRect();
    // Closing ends a watch; the window closes once it has wound down.
    if (m_syncView->Watching()) {
        // The close is refused for now and asked for again by the callback, which then goes
        // through the remaining checks.
        m_syncView->EndWatch([this] { close(); });
        event->ignore();
        return;
    }
    if (TransferBusy()) {
        m_syncView->Asker().Message("現在転送中です。中止してから終了させてください。",
                                    Prompter::Error, Prompter::Ok);
        event->ignore();
        return;
    }
    // False covers both a cancelled question and a failed save, so in either case the window stays
    // open with the changes.
    if (!m_app.Doc().SaveModified([this] { return ChooseSavePath(); })) {
        event->ignore();
        return;
    }
    StoreRects();
    event->accept();
}

void CSyncFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CSyncFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first dropped item counts, and one that is not a local file is ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    raise();
    activateWindow();
    OpenDocumentFile(urls.first().toLocalFile().toStdString());
    m_syncBar->update();
}

std::string CSyncFrame::ChooseSavePath() {
    const QString start = QString::fromStdString(MySiteFolder() + "/" + m_app.Doc().Title());
    QString path =
        QFileDialog::getSaveFileName(this, "名前を付けて保存", start, "Veltraneﾌｧｲﾙ (*.vlt)");
    // A name with any suffix is kept as typed: "shop.txt" stays, while "shop" becomes "shop.vlt"
    // and needs its own check for an existing file. An empty result, from a cancelled dialog or a
    // refused replacement, tells callers to save nothing.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path.toStdString();
    // The dialog asked about replacing the name as typed, not the one the suffix makes.
    path += ".vlt";
    if (QFileInfo::exists(path) &&
        m_app.Asker().Message(QFileInfo(path).fileName().toStdString() +
                                  " は既に存在します。\n置き換えますか?",
                              Prompter::Warning, Prompter::YesNo) != Prompter::AnswerYes)
        return {};
    return path.toStdString();
}

void CSyncFrame::Save() {
    const std::string path = m_app.Doc().PathName();
    if (path.empty()) {
        SaveAs();
        return;
    }
    m_app.Doc().SaveDocument(path);
}

void CSyncFrame::SaveAs() {
    const std::string path = ChooseSavePath();
    // The recent list changes only after a successful save; SaveDocument has already reported a
    // failure.
    if (!path.empty() && m_app.Doc().SaveDocument(path)) {
        m_app.RecentFiles().Add(path);
        RecentFilesChanged();
    }
}

void CSyncFrame::Ping() {
    const CSyncFtpSite& site = m_app.Doc().Site();
    const std::string text =
        PingSeriesText([&site](bool& intact, std::uint32_t& ms, std::string& address) {
            return site.Ping(intact, ms, address);
        });
    statusBar()->showMessage(QString::fromStdString(text));
}

void CSyncFrame::ShowSplash(bool show) {
    if (show)
        CSplashWindow::ShowOver(this);
}

const SiteDocumentFields& CSyncFrame::Fields() const {
    return m_app.Doc().Fields();
}

std::string CSyncFrame::Title() const {
    return m_app.Doc().Title();
}

std::int32_t CSyncFrame::ClusterSize() const {
    return m_app.Doc().Site().Mirror().clusterSize;
}

SyncRun& CSyncFrame::Run() {
    return m_app.Run();
}

SyncViewSettings CSyncFrame::Settings() const {
    const CAppSettings& settings = m_app.Settings();
    return {settings.m_bIconicIntrans, settings.m_bEnableLoging, settings.m_strLogFileFormat,
            LogFolder()};
}

std::string CSyncFrame::DocumentPath() const {
    return m_app.Doc().PathName();
}

bool CSyncFrame::OpenDocumentFile(const std::string& path) {
    return m_app.OpenDocumentFile(path);
}

// Queued, so the caller returns to the event loop before the window closes. It goes through
// RunCommand, so a disabled exit command does nothing.
void CSyncFrame::PostExit() {
    QMetaObject::invokeMethod(
        this, [this] { RunCommand(CmdExit); }, Qt::QueuedConnection);
}

void CSyncFrame::SetMinimized(bool minimized) {
    if (minimized)
        showMinimized();
    else
        showNormal();
}

void CSyncFrame::TransferEnded() {
    // Refreshed here so that the commands need not wait for the next timer tick.
    UpdateCommandStates();
    m_syncBar->repaint();
}
