/*
 * Runs the manual transfer view: a folder tree and a file list for the host, the same pair for the
 * local side, a log below them and draggable bars between. Menu entries, drops and other commands
 * go through Run, which acts only if IsEnabled agrees. That answer depends on shared state:
 * whether m_jobs is busy, m_loggedOn, and the pair m_focusHost and m_focusList, which names the
 * pane that commands act on and is painted green on the bars. While the view is shown, the site's
 * output is attached to its log and progress strip. Bars, list style and transfer mode are read at
 * construction and written back at destruction.
 */
#include "manual/ftp_view2.h"

#include "ftp/prompter.h"
#include "manual/file_list_pane.h"
#include "manual/host_jobs.h"
#include "manual/manual_view_context.h"
#include "platform/settings_store.h"
#include "site/sync_ftp_site.h"
#include "ui/command_ids.h"
#include "ui/qt_session_output.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

constexpr char kGroup[] = "FtpView";
constexpr int kLogLines = 1000;

// The ids that Handles claims for this view. IsEnabled answers true for an id it does not know, so
// it cannot be used to tell whether a command belongs here.
const std::vector<int> kViewCommands = {CmdLargeIcons, CmdSmallIcons, CmdDetails,    CmdList,
                                        CmdBinary,     CmdAscii,      CmdAutoMode,   CmdParentDir,
                                        CmdDelete,     CmdMakeDir,    CmdCopyToHost, CmdCopyToLocal,
                                        CmdConnect,    CmdDisconnect, CmdReload,     CmdRename,
                                        CmdSelectAll,  CmdQuickLogon, CmdAttributes};

// Gives the style numbers that CFileListPane::SetStyle takes; an id that is none of the first
// three means the list, 3.
int StyleOf(int id) {
    switch (id) {
    case CmdLargeIcons:
        return 0;
    case CmdDetails:
        return 1;
    case CmdSmallIcons:
        return 2;
    default:
        return 3;
    }
}

// CmdAutoMode, like any id but the other two, means ByType.
TransferMode ModeOf(int id) {
    return id == CmdAscii    ? TransferMode::Ascii
           : id == CmdBinary ? TransferMode::Binary
                             : TransferMode::ByType;
}

} // namespace

FtpView2::FtpView2(ManualViewContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_hostTree(new QTreeWidget(this)),
      m_hostList(new CFileListPane(this)), m_localTree(new QTreeWidget(this)),
      m_localList(new CFileListPane(this)), m_log(new QListWidget(this)),
      m_jobs(new HostJobs(this)) {
    // The settings come first because BuildPanes applies m_listStyle to the lists.
    ReadSettings();
    BuildPanes();
    BuildProgressStrip();
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change when the mouse merely passes over a bar.
    setMouseTracking(true);
    connect(m_jobs, &HostJobs::BusyChanged, this, &FtpView2::BusyChanged);
    SetLoggedOn(false);
}

FtpView2::~FtpView2() {
    // Raised before the jobs are deleted, so that a job still running can notice it and end early.
    m_context.Site().m_bStop = 1;
    // The host thread ends with the job it is on before the panes go.
    delete m_jobs;
    // The output is a child of this view and goes with it, so the site must let go of it first. An
    // output that something else has attached since is left in place.
    if (m_context.Site().Output() == m_output)
        m_context.Site().SetOutput(nullptr);
    WriteSettings();
}

void FtpView2::BuildPanes() {
    for (QTreeWidget* tree : {m_hostTree, m_localTree}) {
        tree->setHeaderHidden(true);
        tree->setContextMenuPolicy(Qt::NoContextMenu);
        // Focus events arrive at the tree and mouse presses at its viewport; eventFilter needs
        // both.
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
    }
    for (CFileListPane* list : {m_hostList, m_localList}) {
        list->SetStyle(m_listStyle);
        const bool host = list == m_hostList;
        connect(list, &CFileListPane::FocusEntered, this,
                [this, host] { SetFocusSide(host, true); });
        connect(list, &CFileListPane::SelectionChanged, this,
                [this] { m_context.CommandsChanged(); });
        connect(list, &CFileListPane::ContextMenuWanted, this, &FtpView2::ShowContextMenu);
        connect(list, &CFileListPane::DroppedFrom, this, [this, host](CFileListPane* source) {
            // The entries to copy are selected in the other list, and the copy commands need that
            // list to have the focus. A drop on the host list therefore sets the focus side to the
            // local list and then runs CmdCopyToHost. A drop while a job is running does nothing,
            // because Run checks again.
            SetFocusSide(!host, true);
            Run(source == m_hostList ? CmdCopyToLocal : CmdCopyToHost);
        });
    }
    connect(m_hostList, &CFileListPane::Opened, this, &FtpView2::OpenHostEntry);
    connect(m_localList, &CFileListPane::Opened, this, &FtpView2::OpenLocalEntry);
    connect(m_hostList, &CFileListPane::RenameRequested, this, &FtpView2::RenameHost);
    connect(m_localList, &CFileListPane::RenameRequested, this, &FtpView2::RenameLocal);
    // A click on a host column shows the entries already held in the new order, so the folder need
    // not be listed again.
    connect(m_hostList, &CFileListPane::SortClicked, this, [this](int column) {
        m_hostSort.Click(column);
        ShowHostEntries(m_hostList->Entries());
    });
    connect(m_localList, &CFileListPane::SortClicked, this, [this](int column) {
        m_localSort.Click(column);
        FillLocalList();
    });
    connect(m_hostTree, &QTreeWidget::itemExpanded, this, &FtpView2::ExpandHostItem);
    connect(m_hostTree, &QTreeWidget::itemSelectionChanged, this, [this] { FillHostList(false); });
    connect(m_localTree, &QTreeWidget::itemExpanded, this, &FtpView2::FillLocalChildren);
    connect(m_localTree, &QTreeWidget::itemSelectionChanged, this,
            &FtpView2::LocalSelectionChanged);
    m_log->setSelectionMode(QAbstractItemView::SingleSelection);
    // The log takes the focus by a click only, so Tab passes it by; CycleFocus leaves it out too.
    m_log->setFocusPolicy(Qt::ClickFocus);
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(next, &QShortcut::activated, this, [this] { CycleFocus(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(previous, &QShortcut::activated, this, [this] { CycleFocus(-1); });
}

void FtpView2::BuildProgressStrip() {
    m_strip = new QWidget;
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel;
    m_caption->setObjectName("caption");
    m_progress = new QProgressBar;
    m_progress->setRange(0, 100);
    m_progress->setFixedWidth(160);
    m_rate = new QLabel;
    m_stop = new QPushButton("中止");
    // This is the same flag that the destructor raises; the click only asks, and the strip stays
    // until BusyChanged reports the end of the job.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_context.Site().m_bStop = 1; });
    for (QWidget* widget : {static_cast<QWidget*>(m_caption), static_cast<QWidget*>(m_progress),
                            static_cast<QWidget*>(m_rate), static_cast<QWidget*>(m_stop)})
        row->addWidget(widget);
    // Made after the widgets it writes to, since it receives their pointers here.
    m_output = new QtSessionOutput(m_log, m_progress, m_rate, m_caption, this);
    if (QStatusBar* bar = m_context.StatusBar())
        bar->addPermanentWidget(m_strip);
    // Hidden once the status bar has taken it; BusyChanged and showEvent bring it up while a job
    // runs.
    m_strip->hide();
}

void FtpView2::ReadSettings() {
    const SettingsStore& store = m_context.Store();
    DecodeBar(store.ReadBinary(kGroup, "SplitterHorz", ""), m_bars.upper);
    DecodeBar(store.ReadBinary(kGroup, "SplitterHorz2", ""), m_bars.lower);
    DecodeBar(store.ReadBinary(kGroup, "SplitterVert", ""), m_bars.vertical);
    const int style = store.ReadInt(kGroup, "ListStyle", 3);
    // A stored number outside the range falls back to the default: style 7 becomes 3, and mode 5
    // becomes ByType instead of being cast to a value the enum may not have.
    m_listStyle = style >= 0 && style <= 3 ? style : 3;
    const int mode = store.ReadInt(kGroup, "TransTyle", 0);
    m_mode = mode >= 0 && mode <= 2 ? TransferMode(mode) : TransferMode::ByType;
}

// Saves m_bars, not the fitted m_shown, so closing a small window does not store squeezed bars.
// The key names, "TransTyle" included, must match those in ReadSettings or the saved values are
// lost.
void FtpView2::WriteSettings() const {
    SettingsStore& store = m_context.Store();
    store.WriteBinary(kGroup, "SplitterHorz", EncodeBar(m_bars.upper));
    store.WriteBinary(kGroup, "SplitterHorz2", EncodeBar(m_bars.lower));
    store.WriteBinary(kGroup, "SplitterVert", EncodeBar(m_bars.vertical));
    store.WriteInt(kGroup, "ListStyle", m_listStyle);
    store.WriteInt(kGroup, "TransTyle", int(m_mode));
}

// The bars are fitted into a copy: a window that is small for a moment (while the views
// switch) must not leave the person's bars squeezed once it is large again.
void FtpView2::LayOut() {
    m_shown = m_bars;
    m_shown.Fit(width(), height());
    const PaneRects panes = PanesBetween(m_shown, width(), height());
    m_hostTree->setGeometry(panes.hostTree);
    m_hostList->setGeometry(panes.hostList);
    m_localTree->setGeometry(panes.localTree);
    m_localList->setGeometry(panes.localList);
    m_log->setGeometry(panes.log);
    // The green marks are painted from m_shown, so they have to be drawn again whenever it
    // changes.
    update();
}

void FtpView2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void FtpView2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor green(0, 255, 0);
    const BarRect &up = m_shown.upper, &low = m_shown.lower, &v = m_shown.vertical;
    // The vertical bar beside the focused row, the upper bar beside the focused column.
    const int rowTop = m_focusHost ? 0 : up.bottom, rowBottom = m_focusHost ? up.top : low.top;
    // A QRect made from two points includes both, hence the -1; the adjustment then leaves a
    // border of one pixel. A bar with left 200 and right 206 covers 200 to 205 and is painted from
    // 201 to 204.
    painter.fillRect(
        QRect(QPoint(v.left, rowTop), QPoint(v.right - 1, rowBottom - 1)).adjusted(1, 1, -1, -1),
        green);
    const int columnLeft = m_focusList ? v.right : 0, columnRight = m_focusList ? width() : v.left;
    painter.fillRect(QRect(QPoint(columnLeft, up.top), QPoint(columnRight - 1, up.bottom - 1))
                         .adjusted(1, 1, -1, -1),
                     green);
}

// Tests the bars as they are on screen, not as they are remembered. Where two of them overlap, the
// one tested first wins.
FtpView2::Bar FtpView2::BarAt(const QPoint& at) const {
    if (m_shown.upper.Contains(at.x(), at.y()))
        return Bar::Upper;
    if (m_shown.lower.Contains(at.x(), at.y()))
        return Bar::Lower;
    if (m_shown.vertical.Contains(at.x(), at.y()))
        return Bar::Vertical;
    return Bar::None;
}

void FtpView2::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = BarAt(event->position().toPoint());
    // A drag starts from what is on screen. If the upper bar is remembered at 400 but was fitted
    // to 250, the drag goes on from 250 instead of jumping; from then on the fitted positions are
    // the remembered ones.
    if (m_dragging != Bar::None)
        m_bars = m_shown;
    QWidget::mousePressEvent(event);
}

void FtpView2::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    switch (m_dragging) {
    case Bar::Upper:
        m_bars.DragUpperTo(at.y());
        break;
    case Bar::Lower:
        m_bars.DragLowerTo(at.y(), height());
        break;
    case Bar::Vertical:
        m_bars.DragVerticalTo(at.x(), width());
        break;
    case Bar::None: {
        // With no drag under way only the cursor changes, and the return skips the layout.
        const Bar over = BarAt(at);
        setCursor(over == Bar::None       ? Qt::ArrowCursor
                  : over == Bar::Vertical ? Qt::SplitHCursor
                                          : Qt::SplitVCursor);
        return;
    }
    }
    LayOut();
}

void FtpView2::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = Bar::None;
    QWidget::mouseReleaseEvent(event);
}

bool FtpView2::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the two trees and their viewports only, so whatever is not the
    // host's belongs to the local side.
    const bool host = watched == m_hostTree || watched == m_hostTree->viewport();
    if (event->type() == QEvent::FocusIn && (watched == m_hostTree || watched == m_localTree))
        SetFocusSide(host, false);
    // A right click selects the folder under the mouse.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        QTreeWidget* tree = host ? m_hostTree : m_localTree;
        if (QTreeWidgetItem* item =
                tree->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            tree->setCurrentItem(item);
    }
    return QWidget::eventFilter(watched, event);
}

// These flags change only when another pane takes over, not when the focus is lost. While the log
// has the focus, commands still act on the pane used last.
void FtpView2::SetFocusSide(bool host, bool list) {
    if (m_focusHost == host && m_focusList == list)
        return;
    m_focusHost = host;
    m_focusList = list;
    update();
    m_context.CommandsChanged();
}

void FtpView2::CycleFocus(int step) {
    const std::vector<QWidget*> panes = {m_hostTree, m_hostList->View(), m_localTree,
                                         m_localList->View()};
    // Panes are numbered 0 to 3 in the order of the list above. Adding 8 keeps the sum from going
    // negative: from 0 with step -1 the first try is (0 - 1 + 8) % 4 = 3. Disabled panes are
    // passed over, so while logged off a step forward from 3 tries 0 and 1 and stops at 2.
    const int current = (m_focusHost ? 0 : 2) + (m_focusList ? 1 : 0);
    for (int n = 1; n <= 4; ++n) {
        QWidget* pane = panes[std::size_t((current + step * n + 8) % 4)];
        if (pane->isEnabled()) {
            pane->setFocus();
            return;
        }
    }
}

void FtpView2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AttachSession();
    // The local tree is built on the first showing, and again after DocumentChanged has cleared
    // m_opened while the view was hidden.
    if (!m_opened) {
        m_opened = true;
        BuildLocalTree();
    }
    m_strip->setVisible(Busy());
}

void FtpView2::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The strip sits in the status bar, not inside this view, so it does not disappear along with
    // it.
    m_strip->hide();
    // The automatic view attaches its own log for each run.
    if (!Busy() && m_context.Site().Output() == m_output)
        m_context.Site().SetOutput(nullptr);
}

void FtpView2::AttachSession() {
    CSyncFtpSite& site = m_context.Site();
    site.SetOutput(m_output, kLogLines);
    site.SetPrompter(&m_context.Asker());
}

// Empties the host side at once, since it showed the former document's host. The local tree is
// rebuilt now if the view is visible; otherwise m_opened is cleared and the next showEvent does
// it.
void FtpView2::DocumentChanged() {
    m_hostTree->clear();
    m_hostList->Clear();
    m_timeDifference = 0;
    SetLoggedOn(false);
    if (isVisible()) {
        AttachSession();
        BuildLocalTree();
    } else {
        m_opened = false;
    }
}

void FtpView2::BusyChanged(bool busy) {
    // A job that starts while the view is hidden shows no strip; showEvent catches up if the job
    // is still running by then.
    m_strip->setVisible(busy && isVisible());
    if (!busy)
        m_progress->setValue(0);
    m_hostTree->setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
    m_hostList->setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
    m_context.CommandsChanged();
}

void FtpView2::SetLoggedOn(bool loggedOn) {
    // Worked out before m_loggedOn is overwritten. It is true only on the step from logged on to
    // logged off outside a disconnect, so repeated calls with false show the message once at most.
    const bool lost = m_loggedOn && !loggedOn && !m_disconnecting;
    m_loggedOn = loggedOn;
    m_hostTree->setEnabled(loggedOn);
    m_hostList->setEnabled(loggedOn);
    if (lost && m_context.StatusBar())
        m_context.StatusBar()->showMessage("ﾎｽﾄとの接続が切れました。接続し直してください。");
    // The host panes have just been disabled and cannot keep the focus. The side is also set
    // directly, because setFocus brings no focus event while the window is inactive.
    if (!loggedOn && m_focusHost) {
        m_localList->View()->setFocus();
        SetFocusSide(false, true);
    }
    m_context.CommandsChanged();
}

bool FtpView2::Busy() const {
    return m_jobs->Busy();
}

// Both lists share one style; m_listStyle is kept for IsChecked and WriteSettings.
void FtpView2::SetListStyle(int style) {
    m_listStyle = style;
    m_hostList->SetStyle(style);
    m_localList->SetStyle(style);
}

// Gives the list of the focused side even while that side's tree has the focus, so callers that
// need the list itself focused must also look at m_focusList.
CFileListPane* FtpView2::FocusedList() const {
    return m_focusHost ? m_hostList : m_localList;
}

std::vector<CFileEntry> FtpView2::FocusedSelection() const {
    return FocusedList()->SelectedEntries();
}

bool FtpView2::Handles(int id) const {
    return std::find(kViewCommands.begin(), kViewCommands.end(), id) != kViewCommands.end();
}

bool FtpView2::IsEnabled(int id) const {
    const bool idle = !Busy();
    // Counts as 0 while a tree has the focus, which turns off copying, deleting and renaming there
    // even if the list beside it has a selection.
    const int selected = m_focusList ? FocusedList()->SelectedCount() : 0;
    const bool hostList = m_focusHost && m_focusList, localList = !m_focusHost && m_focusList;
    switch (id) {
    case CmdConnect:
        return idle && !m_loggedOn && m_context.SiteLoaded();
    case CmdDisconnect:
        return idle && m_loggedOn;
    case CmdQuickLogon:
        return idle && !m_loggedOn;
    case CmdCopyToHost:
        return idle && m_loggedOn && localList && selected > 0;
    case CmdCopyToLocal:
        return idle && m_loggedOn && hostList && selected > 0;
    case CmdParentDir:
    case CmdReload:
        return idle;
    case CmdMakeDir:
        return idle && (!m_focusHost || m_loggedOn);
    case CmdRename:
        return idle && m_focusList && selected == 1 && (localList || m_loggedOn);
    case CmdDelete:
        return idle && selected > 0 && (localList || (hostList && m_loggedOn));
    case CmdAttributes:
        return idle && m_context.Site().CanSendCommand() && m_loggedOn && hostList && selected > 0;
    // Styles, transfer modes and selecting all touch no files, so they stay available during a
    // job.
    default:
        return true;
    }
}

bool FtpView2::IsChecked(int id) const {
    switch (id) {
    case CmdAutoMode:
    case CmdBinary:
    case CmdAscii:
        return ModeOf(id) == m_mode;
    case CmdLargeIcons:
    case CmdSmallIcons:
    case CmdList:
    case CmdDetails:
        return StyleOf(id) == m_listStyle;
    default:
        return false;
    }
}

void FtpView2::Run(int id) {
    // Callers need not check first: the drop handler does not, and the state can change while a
    // context menu is open.
    if (!IsEnabled(id))
        return;
    switch (id) {
    case CmdConnect:
        Connect(SiteCacheFolder());
        break;
    case CmdDisconnect:
        Disconnect();
        break;
    case CmdQuickLogon:
        QuickLogonCommand();
        break;
    case CmdAutoMode:
    case CmdBinary:
    case CmdAscii:
        m_mode = ModeOf(id);
        break;
    case CmdLargeIcons:
    case CmdSmallIcons:
    case CmdList:
    case CmdDetails:
        SetListStyle(StyleOf(id));
        break;
    case CmdCopyToHost:
        CopyToHost();
        break;
    case CmdCopyToLocal:
        CopyToLocal();
        break;
    case CmdParentDir: {
        QTreeWidget* tree = m_focusHost ? m_hostTree : m_localTree;
        // A top-level folder has no parent, and the command then does nothing. Otherwise the new
        // current item changes the tree's selection, and that signal updates the list.
        if (QTreeWidgetItem* item = tree->currentItem(); item && item->parent())
            tree->setCurrentItem(item->parent());
        break;
    }
    case CmdReload:
        m_focusHost ? RefreshHost() : RefreshLocal();
        break;
    case CmdMakeDir:
        m_focusHost ? MakeHostDir() : MakeLocalDir();
        break;
    case CmdRename:
        // This only opens the editor; the renaming itself starts when the list emits
        // RenameRequested.
        FocusedList()->StartRename();
        break;
    case CmdDelete:
        m_focusHost ? DeleteHost() : DeleteLocal();
        break;
    case CmdSelectAll:
        // Also gives the list the focus, so after a call from the tree the following commands act
        // on the list.
        FocusedList()->SelectAll();
        break;
    case CmdAttributes:
        ChangeAttributes();
        break;
    default:
        break;
    }
    // Setting m_mode or the list style announces nothing by itself, so the check marks of the
    // commands are refreshed from here.
    m_context.CommandsChanged();
}

void FtpView2::ShowContextMenu(const QPoint& global) {
    QMenu menu(this);
    // The style submenu is offered only when nothing is selected; with a selection the menu holds
    // just the commands for it.
    if (FocusedList()->SelectedCount() == 0) {
        QMenu* style = menu.addMenu("表示(&V)");
        const std::pair<int, const char*> styles[] = {{CmdLargeIcons, "大きいｱｲｺﾝ(&G)"},
                                                      {CmdSmallIcons, "小さいｱｲｺﾝ(&M)"},
                                                      {CmdList, "一覧(&L)"},
                                                      {CmdDetails, "詳細(&D)"}};
        for (const auto& [id, text] : styles) {
            // The id is copied into the lambda under its own name, since C++17 does not allow a
            // structured binding to be captured directly.
            QAction* action = style->addAction(text, this, [this, id = id] { Run(id); });
            action->setCheckable(true);
            action->setChecked(IsChecked(id));
        }
        menu.addSeparator();
    }
    const std::pair<int, const char*> commands[] = {
        {CmdCopyToHost, "ﾎｽﾄへｺﾋﾟｰ"}, {CmdCopyToLocal, "ﾛｰｶﾙへｺﾋﾟｰ"}, {CmdParentDir, "親DIRへ"},
        {CmdReload, "再読込"},        {CmdMakeDir, "ﾃﾞｨﾚｸﾄﾘ作成"},    {CmdRename, "ﾘﾈｰﾑ(&M)"},
        {CmdAttributes, "属性(&A)"},  {CmdDelete, "削除(&D)"}};
    // Commands that cannot run now are left out rather than shown greyed.
    for (const auto& [id, text] : commands)
        if (IsEnabled(id))
            menu.addAction(text, this, [this, id = id] { Run(id); });
    // exec returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(global);
}
