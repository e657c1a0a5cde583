#pragma once

#include "manual/list_order.h"
#include "manual/manual_operations.h"
#include "manual/pane_layout.h"
#include "ui/view_commands.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFileListPane;
class CSyncFtpSite;
class HostJobs;
class ManualViewContext;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QtSessionOutput;

// The manual view: the host's folders and files above, the local ones below, the FTP command
// log across the bottom, three splitter bars between them. The person logs on by hand and
// copies, deletes, renames and creates files on either side. Every host operation runs on the
// view's host thread through the site's cache layer, so the window stays responsive and
// browsing fills the same cache file as a transfer.
class FtpView2 : public QWidget, public ViewCommands {
    Q_OBJECT
  public:
    // Reads the view's settings (bars, list style, transfer mode) from the settings store.
    explicit FtpView2(ManualViewContext& context, QWidget* parent = nullptr);
    // Stops what the host thread does and writes the view's settings.
    ~FtpView2() override;

    bool Handles(int id) const override;
    bool IsEnabled(int id) const override;
    bool IsChecked(int id) const override;
    void Run(int id) override;
    bool Busy() const override;
    void DocumentChanged() override;

    // The session's state as the view last saw it (the host thread may be changing it).
    bool LoggedOn() const { return m_loggedOn; }
    // Quick logon with the dialog's four values already taken.
    void QuickLogon(const std::string& address, const std::string& user,
                    const std::string& password, const std::string& folder);

    // The panes, for tests and screenshots.
    QTreeWidget* HostTree() const { return m_hostTree; }
    CFileListPane* HostList() const { return m_hostList; }
    QTreeWidget* LocalTree() const { return m_localTree; }
    CFileListPane* LocalList() const { return m_localList; }
    QListWidget* Log() const { return m_log; }
    // The bars as the person placed them, and as they are shown in the present size.
    const PaneBars& Bars() const { return m_bars; }
    const PaneBars& ShownBars() const { return m_shown; }
    int ListStyle() const { return m_listStyle; }
    TransferMode Mode() const { return m_mode; }
    bool FocusOnHost() const { return m_focusHost; }
    // The full host path of the selected host tree item; the selected local folder.
    std::string HostFolder() const;
    const std::string& LocalFolder() const { return m_localFolder; }
    // The row (host or local) and the kind (tree or list) that commands work on.
    void SetFocusSide(bool host, bool list);
    // Selects the local folder in the tree, filling the tree down to it.
    void SelectLocalFolder(const std::string& folder);
    // Selects the host folder `path` among the shown tree items' children (one level down).
    bool OpenHostChild(const std::string& name);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Bar { None, Upper, Lower, Vertical };

    // ftp_view2.cpp: panes, layout, focus, settings, commands.
    void BuildPanes();
    void BuildProgressStrip();
    void ReadSettings();
    void WriteSettings() const;
    void LayOut();
    Bar BarAt(const QPoint& at) const;
    void CycleFocus(int step);
    void AttachSession();
    void SetListStyle(int style);
    void ShowContextMenu(const QPoint& global);
    void BusyChanged(bool busy);
    void SetLoggedOn(bool loggedOn);
    CFileListPane* FocusedList() const;
    std::vector<CFileEntry> FocusedSelection() const;

    // ftp_view2_host.cpp: the host side.
    // The site's local folder, or the program's Cache folder for a site without one.
    std::string SiteCacheFolder();
    void Connect(const std::string& cacheFolder);
    void Disconnect();
    void OnHost(std::function<void(CSyncFtpSite&)> work, std::function<void()> done = {});
    void BuildHostTree(const std::string& path);
    void FillHostChildren(QTreeWidgetItem* item, const std::vector<CFileEntry>& entries);
    void ReconcileHostChildren(QTreeWidgetItem* item, const std::vector<CFileEntry>& entries);
    void ExpandHostItem(QTreeWidgetItem* item);
    void FillHostList(bool force, std::function<void(bool)> then = {});
    void ShowHostEntries(std::vector<CFileEntry> entries);
    void RefreshHost();
    void OpenHostEntry();
    void CopyToLocal();
    void CopyToHost();
    bool HostDeletionWanted(const std::vector<CFileEntry>& items);
    void DeleteHost();
    void RenameHost(const QString& oldName, const QString& newName);
    void MakeHostDir();
    void ChangeAttributes();
    QIcon HostIcon(const CFileEntry& entry) const;
    ListSide HostSide() const;

    // ftp_view2_local.cpp: the local side.
    void BuildLocalTree();
    void FillLocalChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* LocalChild(QTreeWidgetItem* item, const QString& name);
    void LocalSelectionChanged();
    bool FillLocalList();
    void RefreshLocal();
    void OpenLocalEntry();
    void DeleteLocal();
    void RenameLocal(const QString& oldName, const QString& newName);
    void MakeLocalDir();
    ListSide LocalSide() const;

    // ftp_view2_logon.cpp: the quick logon command.
    void QuickLogonCommand();

    ManualViewContext& m_context;
    QTreeWidget* m_hostTree;
    CFileListPane* m_hostList;
    QTreeWidget* m_localTree;
    CFileListPane* m_localList;
    QListWidget* m_log;
    QWidget* m_strip = nullptr;
    QLabel* m_caption = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_rate = nullptr;
    QPushButton* m_stop = nullptr;
    QtSessionOutput* m_output = nullptr;
    HostJobs* m_jobs;

    PaneBars m_bars;
    PaneBars m_shown;
    Bar m_dragging = Bar::None;
    int m_listStyle = 3;
    TransferMode m_mode = TransferMode::ByType;
    bool m_focusHost = false;
    bool m_focusList = true;
    ListSort m_localSort, m_hostSort;
    bool m_loggedOn = false;
    bool m_disconnecting = false;
    bool m_opened = false;
    std::int32_t m_timeDifference = 0;
    std::string m_localFolder;
};
