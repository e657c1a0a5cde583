#pragma once

#include "ui/sync_view_context.h"

#include <QMainWindow>
#include <QRect>
#include <QTimer>

#include <functional>
#include <map>

class CSyncView;
class CVeltraneApp;
class QAction;
class QMenu;
class QToolBar;
class ViewCommands;
struct CommandState;

// The main window: one document shown by the automatic view, or by the manual view once one
// is plugged in; three tool bars, the menus of the current view and a status bar. A command
// is enabled only while it has a handler and its rule allows it.
class CSyncFrame : public QMainWindow, public SyncViewContext {
    Q_OBJECT
  public:
    // The manual view, supplied by its own module: how to create it and whether it is logged on.
    // A view that also is a ViewCommands handles its own commands.
    struct ManualView {
        std::function<QWidget*(QWidget* parent)> create;
        std::function<bool()> loggedOn;
    };

    explicit CSyncFrame(CVeltraneApp& app);
    ~CSyncFrame() override;

    void SetCommandHandler(int id, std::function<void()> handler);
    void SetManualView(ManualView manualView);
    // Runs command `id` when it is enabled; false otherwise.
    bool RunCommand(int id);
    QAction* Action(int id) const;
    void UpdateCommandStates();
    CommandState CurrentCommandState() const;
    // A transfer runs, or the manual view is logged on or working: the document stays.
    bool DocumentBusy() const;

    CSyncView& SyncView() const { return *m_syncView; }
    // 3021 or 3022.
    int CurrentView() const { return m_currentView; }
    QToolBar* SyncToolBar() const { return m_syncBar; }
    QToolBar* ManualBasicToolBar() const { return m_manualBasicBar; }
    QToolBar* ManualOperationToolBar() const { return m_manualOperationBar; }
    // The recent-file entries of the site menu changed.
    void RecentFilesChanged();
    // Reads both rectangles for the current screen and moves the window to the automatic one.
    void RestorePlacement();
    void ShowSplash(bool show);
    // The save dialog for site documents; empty when the person cancelled.
    std::string ChooseSavePath();

    // SyncViewContext.
    const SiteDocumentFields& Fields() const override;
    std::string Title() const override;
    std::int32_t ClusterSize() const override;
    SyncRun& Run() override;
    SyncViewSettings Settings() const override;
    std::string DocumentPath() const override;
    bool OpenDocumentFile(const std::string& path) override;
    void PostExit() override;
    void SetMinimized(bool minimized) override;
    void TransferEnded() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateActions();
    QAction* AddCommand(int id, const QString& text, const QKeySequence& key = {});
    void CreateToolBars();
    QToolBar* CreateToolBar(const QString& caption, const char* name,
                            std::initializer_list<int> ids);
    void BuildMenuBar();
    void BuildSiteMenu();
    void BuildHelpMenu();
    void RegisterFrameCommands();
    void SwitchToView(int view);
    void ApplyViewWindowStyle();
    void ShowViewToolBars();
    void FitToSyncView();
    void UpdateCaption();
    void Save();
    void SaveAs();
    void Ping();
    bool TransferBusy() const;
    bool ManualOwns(int id) const;
    QRect WindowRect() const;
    void PlaceWindow(const QRect& rect, bool moveOnly);
    void StoreRects();

    CVeltraneApp& m_app;
    CSyncView* m_syncView;
    QWidget* m_manualView = nullptr;
    ViewCommands* m_manualCommands = nullptr;
    ManualView m_manual;
    int m_currentView;
    QRect m_autoRect;
    QRect m_manualRect;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    QToolBar* m_syncBar = nullptr;
    QToolBar* m_manualBasicBar = nullptr;
    QToolBar* m_manualOperationBar = nullptr;
    QMenu* m_siteMenu = nullptr;
    // The site edit command as a menu-bar entry of its own: text only, beside the menus.
    QAction* m_editEntry = nullptr;
    QTimer m_commandTimer;
};
