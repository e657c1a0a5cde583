#pragma once

#include <QDialog>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class CFileWalker;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class WalkOutput;

// A row of a result list that sorts numbers as numbers: a column whose items carry a number
// (Qt::UserRole) compares by it.
class SearchResultItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// The pattern every search dialog shares: a result list that fills while a walk runs on its own
// thread, a status line with the file in hand, a progress bar counted when the dialog opens,
// a blinking icon while the search runs, and Search, Stop, Open file and Close. The walk only
// posts to this dialog, so waiting for it never blocks it.
class CSearchDialog : public QDialog {
    Q_OBJECT
  public:
    struct Column {
        QString title;
        int tenths; // share of the list's width
    };

    ~CSearchDialog() override;

    QTreeWidget* ResultList() const { return m_list; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* StopButton() const { return m_stop; }
    QLabel* StatusText() const { return m_status; }
    QProgressBar* Progress() const { return m_progress; }
    bool Searching() const;
    // How a file, folder or address is opened; the desktop's handler unless a test sets one.
    void SetOpener(std::function<bool(const QUrl&)> open) { m_open = std::move(open); }

  public slots:
    void Search();
    void StopSearch();

  protected:
    // `walker` is a member of the subclass: it is not used before Begin, and the subclass stops
    // it in its destructor.
    CSearchDialog(CFileWalker& walker, std::string root, const QString& title,
                  std::vector<Column> columns, bool selectAll, QWidget* parent);

    // Counts the files for the progress bar and posts the first search; the subclass calls it
    // once its own controls are in place.
    void Begin();
    // The selected rows in list order.
    std::vector<QTreeWidgetItem*> SelectedRows() const;
    void AddRow(const QStringList& texts, const QList<QVariant>& numbers = {});
    QPushButton* AddButton(const QString& text);
    QVBoxLayout* ExtraArea() const { return m_extra; }
    bool Open(const QString& pathOrUrl);
    const std::string& RootFolder() const { return m_root; }

    // Runs on the user-interface thread with each file the walk reads.
    virtual void FileShown(const QString& path);
    // After the walk ended.
    virtual void SearchEnded() {}
    // Whether the Stop button may stop the search.
    virtual bool ConfirmStop() { return true; }
    // Before a search starts, on the user-interface thread.
    virtual void BeforeSearch() {}
    // The rows' own commands, at the top of the context menu when a row is selected.
    virtual void AddRowCommands(QMenu&) {}
    // The commands that follow them whether or not a row is selected.
    virtual void AddListCommands(QMenu& menu);
    // Open file: column 0 holds the full path.
    virtual void OpenSelectedFiles();
    // Posts `f` to run on the user-interface thread, unless the dialog is gone by then.
    void Post(std::function<void()> f);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void Tick();
    void ShowContextMenu(const QPoint& at);
    void SizeColumns();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    CFileWalker& m_walker;
    std::string m_root;
    std::vector<Column> m_columns;
    std::unique_ptr<WalkOutput> m_output;
    QTreeWidget* m_list;
    QLabel* m_icon;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_search;
    QPushButton* m_stop;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_openFile;
    QPushButton* m_close;
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_extra;
    QTimer m_timer;
    int m_frame = 0;
    std::function<bool(const QUrl&)> m_open;
};

// A local path as a URL to open; an address with a scheme stays as it is.
QUrl OpenableUrl(const QString& pathOrUrl);
