// The frame's commands, tool bars and the menus of each view.
#include "app/sync_frame.h"

#include "app/veltrane_app.h"
#include "ui/command_ids.h"
#include "ui/help_topics.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

#include <vector>

namespace {

// The status-bar description and tool tip: the menu text without its mnemonic and dots.
QString Description(QString text) {
    // The bracketed form is tried first, so "開く(&O)..." becomes "開く". With the bare "&" alone,
    // "(O)" would be left behind.
    static const QRegularExpression mnemonic(R"(\(&.\)|&)");
    return text.remove(mnemonic).remove("...");
}

} // namespace

// Makes the one action that stands for a command and files it in m_actions, where the tool bars
// and menus find it. Add each id once: a second call would replace the map entry, while the first
// action stayed on the frame with its shortcut.
QAction* CSyncFrame::AddCommand(int id, const QString& text, const QKeySequence& key) {
    auto* action = new QAction(text, this);
    // Icons are resources named by the command's number. A command without one keeps only its
    // text, so renumbering a command also means renaming its picture.
    const QString icon = QString(":/veltrane/cmd/%1.png").arg(id);
    if (QFile::exists(icon))
        action->setIcon(QIcon(icon));
    action->setShortcut(key);
    action->setToolTip(Description(text));
    action->setStatusTip(Description(text));
    action->setProperty("helpTopic", HelpTopicForCommand(id));
    // Every command starts disabled and does nothing until it is enabled elsewhere.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    // Adding the action to the frame itself makes its shortcut work even when no visible menu or
    // bar holds it.
    addAction(action);
    m_actions[id] = action;
    return action;
}

// Must run before the tool bars and menus are built, because they fetch actions with at(), which
// throws for an id not yet added.
void CSyncFrame::CreateActions() {
    AddCommand(CmdSiteNew, "新規作成(&N)", QKeySequence("Ctrl+N"));
    AddCommand(CmdSiteOpen, "開く(&O)...", QKeySequence("Ctrl+O"));
    AddCommand(CmdSave, "上書き保存(&S)", QKeySequence("Ctrl+S"));
    AddCommand(CmdSaveAs, "名前を付けて保存(&A)...");
    AddCommand(CmdNewWindow, "もう１つVeltraneを開く");
    AddCommand(CmdExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    AddCommand(CmdSiteEdit, "編集(&E)", QKeySequence("Ctrl+W"));
    // The status tip set here replaces the one AddCommand derived from the menu text, while the
    // tool tip stays as derived.
    AddCommand(CmdPing, "ﾋﾟﾝｸﾞ(&P)", QKeySequence("Ctrl+P"))->setStatusTip("ﾎｽﾄにﾋﾟﾝｸﾞを送る");
    // Ctrl+X here and Ctrl+C below run and connect instead of cutting and copying. Check this list
    // before giving out a new key: Qt triggers neither of two enabled actions that share a
    // shortcut in the same window.
    AddCommand(CmdRun, "実行(&X)", QKeySequence("Ctrl+X"));
    AddCommand(CmdStop, "中止(&B)");
    AddCommand(CmdFullTraversal, "すべて巡回(&E)")->setCheckable(true);
    AddCommand(CmdClearCache, "ｷｬｯｼｭｸﾘｱ(&C)");
    AddCommand(CmdQuickLogon, "ｸｲｯｸﾛｸﾞｲﾝ(&Q)")->setStatusTip("ｱﾄﾞﾚｽを直接指定してﾛｸﾞｲﾝする");
    AddCommand(CmdConnect, "接続", QKeySequence("Ctrl+C"));
    AddCommand(CmdDisconnect, "切断");
    AddCommand(CmdAutoMode, "拡張子判別");
    AddCommand(CmdBinary, "BINARY");
    AddCommand(CmdAscii, "ASCII");
    AddCommand(CmdCopyToHost, "ﾎｽﾄへｺﾋﾟｰ", QKeySequence("Ctrl+Up"));
    AddCommand(CmdCopyToLocal, "ﾛｰｶﾙへｺﾋﾟｰ", QKeySequence("Ctrl+Down"));
    AddCommand(CmdParentDir, "親ﾃﾞｨﾚｸﾄﾘ移動", QKeySequence("Ctrl+Left"));
    AddCommand(CmdReload, "再読込", QKeySequence("F5"));
    AddCommand(CmdMakeDir, "ﾃﾞｨﾚｸﾄﾘ作成", QKeySequence("Ctrl+F"));
    AddCommand(CmdRename, "ﾘﾈｰﾑ", QKeySequence("F2"));
    AddCommand(CmdDelete, "削除", QKeySequence("Ctrl+D"));
    AddCommand(CmdSelectAll, "すべて選択", QKeySequence("Ctrl+A"));
    AddCommand(CmdAttributes, "属性...", QKeySequence("Alt+Return"));
    AddCommand(CmdKatakana, "半角ｶﾀｶﾅ検索(&H)...");
    AddCommand(CmdLocalLinks, "ﾛｰｶﾙﾘﾝｸ検索(L)...");
    AddCommand(CmdBrokenLinks, "ﾘﾝｸ切れ検索(&D)...");
    AddCommand(CmdUnusedFiles, "未使用ﾌｧｲﾙ調査(&U)...");
    AddCommand(CmdBlankDiet, "空白ﾀﾞｲｴｯﾄ(&E)...");
    AddCommand(CmdOpenLog, "開く(&O)...");
    AddCommand(CmdDeleteLogsAll, "全部(&A)");
    AddCommand(CmdDeleteLogsWeek, "１週間前まで(&W)");
    AddCommand(CmdDeleteLogsMonth, "１ヶ月前まで(&M)");
    AddCommand(CmdDeleteLogsQuarter, "3ヶ月前まで(&3)");
    AddCommand(CmdAdjustClock, "時計合せ(&A)");
    AddCommand(CmdProperties, "ﾌﾟﾛﾊﾟﾃｨ(&R)...");
    AddCommand(CmdManualView, "手動型");
    AddCommand(CmdAutoView, "自動型");
    AddCommand(CmdShowToolBars, "ﾂｰﾙﾊﾞｰ表示");
    AddCommand(CmdLargeIcons, "大きいｱｲｺﾝ(&G)");
    AddCommand(CmdSmallIcons, "小さいｱｲｺﾝ(&M)");
    AddCommand(CmdList, "一覧形式(&L)");
    AddCommand(CmdDetails, "詳細形式(&D)");
    // The transfer mode and the list style carry a radio mark each.
    const std::vector<std::vector<int>> groups = {
        {CmdAutoMode, CmdBinary, CmdAscii}, {CmdLargeIcons, CmdSmallIcons, CmdList, CmdDetails}};
    // A QActionGroup is exclusive by default, so checking BINARY unchecks the other two modes. No
    // action is checked here, so the initial choice has to be made elsewhere.
    for (const std::vector<int>& group : groups) {
        auto* marks = new QActionGroup(this);
        for (int id : group) {
            m_actions.at(id)->setCheckable(true);
            marks->addAction(m_actions.at(id));
        }
    }
    AddCommand(CmdTip, "ﾜﾝﾎﾟｲﾝﾄ(&O)...");
    AddCommand(CmdHelpIndex, "ﾄﾋﾟｯｸの検索(&H)");
    AddCommand(CmdHomePage, "ﾎｰﾑﾍﾟｰｼﾞ(&H)");
    AddCommand(CmdSupport, "ｻﾎﾟｰﾄﾃﾞｽｸ");
    AddCommand(CmdAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
    AddCommand(CmdHelp, "ﾍﾙﾌﾟ", QKeySequence("F1"));
    AddCommand(CmdContextHelp, "ﾍﾙﾌﾟ", QKeySequence("Shift+F1"));
}

QToolBar* CSyncFrame::CreateToolBar(const QString& caption, const char* name,
                                    std::initializer_list<int> ids) {
    QToolBar* bar = addToolBar(caption);
    // QMainWindow's saveState and restoreState recognise a bar by this name, so it must be unique
    // and should not change when the caption does.
    bar->setObjectName(name);
    bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    bar->setIconSize(QSize(24, 24));
    for (int id : ids) {
        // 0 in the list marks a separator, so no command may have that number. The actions are the
        // same objects the menus show, and a change to their enabled or checked state appears in
        // both.
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(m_actions.at(id));
    }
    return bar;
}

void CSyncFrame::CreateToolBars() {
    m_syncBar = CreateToolBar("同期転送型ﾂｰﾙﾊﾞｰ", "SyncToolBar",
                              {CmdSiteNew,
                               CmdSiteOpen,
                               CmdSave,
                               CmdSiteEdit,
                               0,
                               CmdPing,
                               CmdRun,
                               CmdStop,
                               CmdFullTraversal,
                               CmdClearCache,
                               0,
                               CmdManualView,
                               0,
                               CmdKatakana,
                               CmdLocalLinks,
                               CmdBrokenLinks,
                               CmdUnusedFiles,
                               CmdOpenLog,
                               CmdAdjustClock,
                               0,
                               CmdAbout,
                               CmdContextHelp});
    m_manualBasicBar = CreateToolBar("手動型基本ﾂｰﾙﾊﾞｰ", "ManualBasicToolBar",
                                     {CmdSiteNew, CmdSiteOpen, CmdSave, CmdSiteEdit, 0, CmdPing,
                                      CmdQuickLogon, CmdConnect, CmdDisconnect, CmdClearCache, 0,
                                      CmdAdjustClock, 0, CmdAutoView, 0, CmdContextHelp});
    m_manualOperationBar =
        CreateToolBar("手動型操作ﾂｰﾙﾊﾞｰ", "ManualOperationToolBar",
                      {CmdCopyToHost, CmdCopyToLocal, CmdParentDir, CmdReload, CmdMakeDir,
                       CmdRename, CmdDelete, 0, CmdAutoMode, CmdBinary, CmdAscii, 0, CmdLargeIcons,
                       CmdSmallIcons, CmdList, CmdDetails});
    // Only the bar of the automatic view is visible at first.
    m_manualBasicBar->hide();
    m_manualOperationBar->hide();
}

void CSyncFrame::BuildSiteMenu() {
    // Clearing deletes the recent-file entries, which the menu owns. The command actions belong to
    // the frame and survive to be added again.
    m_siteMenu->clear();
    m_siteMenu->addAction(m_actions.at(CmdSiteNew));
    m_siteMenu->addAction(m_actions.at(CmdSiteOpen));
    m_siteMenu->addAction(m_actions.at(CmdSave));
    m_siteMenu->addAction(m_actions.at(CmdSaveAs));
    m_siteMenu->addSeparator();
    m_siteMenu->addAction(m_actions.at(CmdNewWindow));
    const std::vector<std::string>& recent = m_app.RecentFiles().Entries();
    if (!recent.empty())
        m_siteMenu->addSeparator();
    for (std::size_t index = 0; index < recent.size(); ++index) {
        // The handler needs its own copy of the path, because the recent list may change while the
        // entry still exists.
        const std::string path = recent[index];
        // The entry shows only the file name after its number, as in "&1 office.vlt", and the full
        // path goes to the status bar. The name is filled in last, so a "%1" inside it is not
        // taken for a placeholder.
        const QString text = QString("&%1 %2").arg(index + 1).arg(
            QFileInfo(QString::fromStdString(path)).fileName());
        QAction* entry = m_siteMenu->addAction(text);
        entry->setStatusTip(QString::fromStdString(path));
        // The state is fixed when the entry is made. It is still current when the menu opens,
        // because the menu is rebuilt each time.
        entry->setEnabled(!TransferBusy());
        connect(entry, &QAction::triggered, this, [this, path] { OpenDocumentFile(path); });
    }
    m_siteMenu->addSeparator();
    m_siteMenu->addAction(m_actions.at(CmdExit));
}

void CSyncFrame::BuildHelpMenu() {
    QMenu* help = menuBar()->addMenu("ﾍﾙﾌﾟ(&H)");
    help->addAction(m_actions.at(CmdTip));
    help->addAction(m_actions.at(CmdHelpIndex));
    QMenu* home = help->addMenu("ﾎｰﾑﾍﾟｰｼﾞを開く(&H)");
    home->addAction(m_actions.at(CmdHomePage));
    home->addAction(m_actions.at(CmdSupport));
    help->addSeparator();
    help->addAction(m_actions.at(CmdAbout));
}

// Builds the whole bar anew for the view in m_currentView, which must be set before the call. An
// action left out of this view's menus is still on the frame and answers its shortcut while
// enabled.
void CSyncFrame::BuildMenuBar() {
    const bool manual = m_currentView == CmdManualView;
    QMenuBar* bar = menuBar();
    bar->clear();
    m_siteMenu = bar->addMenu("ｻｲﾄ(&F)");
    // The rebuild on each opening picks up new recent files. The direct call that follows fills
    // the menu before it is first opened.
    connect(m_siteMenu, &QMenu::aboutToShow, this, &CSyncFrame::BuildSiteMenu);
    BuildSiteMenu();
    // This entry runs the edit command straight from the bar instead of opening a menu. It is a
    // separate action with a copied state, so m_editEntry must be enabled or disabled along with
    // CmdSiteEdit.
    m_editEntry = bar->addAction(m_actions.at(CmdSiteEdit)->text());
    m_editEntry->setEnabled(m_actions.at(CmdSiteEdit)->isEnabled());
    connect(m_editEntry, &QAction::triggered, this, [this] { RunCommand(CmdSiteEdit); });
    QMenu* transfer = bar->addMenu("転送(&X)");
    transfer->addAction(m_actions.at(CmdPing));
    // The manual view works step by step through a connection, so it gets the logon commands, the
    // transfer mode and an operation menu. The automatic view gets the commands that run and stop
    // a whole transfer.
    if (manual) {
        transfer->addAction(m_actions.at(CmdQuickLogon));
        transfer->addAction(m_actions.at(CmdConnect));
        transfer->addAction(m_actions.at(CmdDisconnect));
        QMenu* mode = transfer->addMenu("転送ﾓｰﾄﾞ");
        mode->addActions(
            {m_actions.at(CmdAutoMode), m_actions.at(CmdBinary), m_actions.at(CmdAscii)});
        transfer->addAction(m_actions.at(CmdClearCache));
        QMenu* operation = bar->addMenu("操作(&O)");
        // Select all and attributes are offered here although the operation tool bar has no button
        // for them.
        for (int id : {CmdCopyToHost, CmdCopyToLocal, CmdParentDir, CmdReload, CmdMakeDir,
                       CmdRename, CmdDelete, CmdSelectAll, CmdAttributes})
            operation->addAction(m_actions.at(id));
    } else {
        for (int id : {CmdRun, CmdStop, CmdFullTraversal, CmdClearCache})
            transfer->addAction(m_actions.at(id));
    }
    QMenu* tools = bar->addMenu("ﾂｰﾙ(&T)");
    // The page searches and the log commands belong to the automatic view. In the manual view this
    // menu holds only the clock and the properties.
    if (!manual) {
        for (int id : {CmdKatakana, CmdLocalLinks, CmdBrokenLinks, CmdUnusedFiles, CmdBlankDiet})
            tools->addAction(m_actions.at(id));
        tools->addSeparator();
        QMenu* logs = tools->addMenu("ﾛｸﾞﾌｧｲﾙ(&F)");
        logs->addAction(m_actions.at(CmdOpenLog));
        QMenu* remove = logs->addMenu("削除する");
        for (int id :
             {CmdDeleteLogsAll, CmdDeleteLogsWeek, CmdDeleteLogsMonth, CmdDeleteLogsQuarter})
            remove->addAction(m_actions.at(id));
        tools->addSeparator();
    }
    tools->addAction(m_actions.at(CmdAdjustClock));
    tools->addAction(m_actions.at(CmdProperties));
    QMenu* view = bar->addMenu("表示(&V)");
    // Only the switch to the other view is offered, so the entry changes with each rebuild.
    view->addAction(m_actions.at(manual ? CmdAutoView : CmdManualView));
    view->addAction(m_actions.at(CmdShowToolBars));
    if (manual) {
        view->addSeparator();
        for (int id : {CmdLargeIcons, CmdSmallIcons, CmdList, CmdDetails})
            view->addAction(m_actions.at(id));
    }
    // Menus appear in the order they are added, so help has to come last to stand at the end.
    BuildHelpMenu();
}
