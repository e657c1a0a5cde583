#pragma once

#include "ftp/file_entry.h"
#include "manual/list_order.h"

#include <QIcon>
#include <QStackedWidget>

#include <functional>
#include <vector>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStandardItemModel;
class QTreeView;

// One list of the manual view: the entries of a folder in four columns (名前, ｻｲｽﾞ, 日付, 属性)
// in one of four styles (0 large icons, 1 details, 2 small icons, 3 list). Both style views
// show one model and one selection. Renaming edits the name in place and reports the new one;
// the list itself changes only when it is filled again.
class CFileListPane : public QStackedWidget {
    Q_OBJECT
  public:
    explicit CFileListPane(QWidget* parent = nullptr);

    void SetStyle(int style);
    // Fills the list in the order given.
    void SetEntries(std::vector<CFileEntry> entries, const ListSide& side,
                    const std::function<QIcon(const CFileEntry&)>& icon);
    void Clear();
    const std::vector<CFileEntry>& Entries() const { return m_entries; }
    // In list order.
    std::vector<CFileEntry> SelectedEntries() const;
    int SelectedCount() const;
    void SelectAll();
    // Selects the entries named so (and only them).
    void SelectNames(const std::vector<std::string>& names);
    void RemoveName(const std::string& name);
    // Starts editing the name of the one selected entry.
    void StartRename();
    void ShowSortIndicator(const ListSort& sort);
    // The view of the current style.
    QAbstractItemView* View() const;
    bool HasFocus() const;

  signals:
    void FocusEntered();
    void SelectionChanged();
    // Double click or Enter on an entry.
    void Opened();
    void SortClicked(int column);
    void RenameRequested(const QString& oldName, const QString& newName);
    // `global` is where the menu opens: the mouse, or the first selected entry.
    void ContextMenuWanted(const QPoint& global);
    // Entries of another list were dropped here.
    void DroppedFrom(CFileListPane* source);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Watch(QAbstractItemView* view);
    QPoint MenuPosition(QEvent* event) const;
    CFileListPane* SourceOf(QEvent* event) const;

    QStandardItemModel* m_model;
    QItemSelectionModel* m_selection;
    QTreeView* m_details;
    QListView* m_icons;
    // Row by row as the model shows them.
    std::vector<CFileEntry> m_entries;
};
