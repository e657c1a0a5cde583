/*
 * Shows a folder's entries in a details table or an icon list, two views stacked over one model
 * and one selection, so a change of style keeps what is selected. SetEntries fills the model and
 * m_entries together, and row n of the model must stay entry n of m_entries, because a selection
 * is turned back into entries by row number. Opening, renaming, sorting, asking for a menu and
 * dropping leave the pane as signals; it neither sorts nor renames by itself. Focus, key, menu and
 * drop events of both views pass through eventFilter, which Watch installs.
 */
#include "manual/file_list_pane.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// Hands the edited name to the pane instead of writing it into the model.
class RenameDelegate : public QStyledItemDelegate {
  public:
    RenameDelegate(CFileListPane* pane) : QStyledItemDelegate(pane), m_pane(pane) {}

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        // The model still holds the old name here, so the index gives the old one and the editor
        // the new one.
        if (line)
            emit m_pane->RenameRequested(index.data().toString(), line->text());
    }

  private:
    CFileListPane* m_pane;
};

} // namespace

CFileListPane::CFileListPane(QWidget* parent)
    : QStackedWidget(parent), m_model(new QStandardItemModel(0, 4, this)),
      m_selection(new QItemSelectionModel(m_model, this)), m_details(new QTreeView),
      m_icons(new QListView) {
    m_model->setHorizontalHeaderLabels({"名前", "ｻｲｽﾞ", "日付", "属性"});
    m_model->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_model->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
        view->setModel(m_model);
        // setModel gives the view a selection model of its own, so the shared one has to be set
        // after it.
        view->setSelectionModel(m_selection);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // With no triggers, clicks and keys do not open the editor; StartRename opens it by
        // calling edit().
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A view does not own its delegate; the pane deletes it as its parent.
        view->setItemDelegate(new RenameDelegate(this));
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->viewport()->setAcceptDrops(true);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        Watch(view);
        addWidget(view);
    }
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    const int widths[4] = {150, 60, 120, 50};
    for (int column = 0; column < 4; ++column)
        m_details->setColumnWidth(column, widths[column]);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSortIndicatorShown(true);
    connect(m_details->header(), &QHeaderView::sectionClicked, this, &CFileListPane::SortClicked);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWrapping(true);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            &CFileListPane::SelectionChanged);
    SetStyle(3);
}

// Focus and key events arrive at the view itself, mouse and drag events at its viewport, so both
// get the filter.
void CFileListPane::Watch(QAbstractItemView* view) {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &CFileListPane::Opened);
}

// Style 1 is the details table; the others are settings of the one icon view. Style 2, for
// example, gives 16 pixel icons running left to right, style 3 the same icons running top to
// bottom.
void CFileListPane::SetStyle(int style) {
    if (style == 1) {
        setCurrentWidget(m_details);
        return;
    }
    m_icons->setViewMode(style == 0 ? QListView::IconMode : QListView::ListMode);
    m_icons->setFlow(style == 3 ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setIconSize(style == 0 ? QSize(32, 32) : QSize(16, 16));
    // The invalid QSize() turns the fixed grid off again after large icons.
    m_icons->setGridSize(style == 0 ? QSize(96, 64) : QSize());
    m_icons->setMovement(QListView::Static);
    setCurrentWidget(m_icons);
}

QAbstractItemView* CFileListPane::View() const {
    return static_cast<QAbstractItemView*>(currentWidget());
}

bool CFileListPane::HasFocus() const {
    return m_details->hasFocus() || m_icons->hasFocus();
}

void CFileListPane::SetEntries(std::vector<CFileEntry> entries, const ListSide& side,
                               const std::function<QIcon(const CFileEntry&)>& icon) {
    Clear();
    m_entries = std::move(entries);
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        const CFileEntry& entry = m_entries[index];
        auto* name = new QStandardItem(icon(entry), QString::fromStdString(entry.m_strName));
        name->setEditable(true);
        auto* size = new QStandardItem(QString::fromStdString(ListSizeText(entry)));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only the text is shifted, the stored entry keeps its time: a last write of 5000 with a
        // shift of 3600 is shown as 1400.
        auto* date = new QStandardItem(
            QString::fromStdString(ListDateText(entry.m_tLastWrite - side.timeShift)));
        auto* attributes =
            new QStandardItem(QString::fromStdString(ListAttributeText(entry, side)));
        attributes->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QList<QStandardItem*> row{name, size, date, attributes};
        // Standard items are editable by default; only the name in column 0 may open an editor.
        for (QStandardItem* item : row.mid(1))
            item->setEditable(false);
        m_model->appendRow(row);
    }
}

void CFileListPane::Clear() {
    // removeRows keeps the column headers, which the model's own clear() would drop as well.
    m_model->removeRows(0, m_model->rowCount());
    m_entries.clear();
}

std::vector<CFileEntry> CFileListPane::SelectedEntries() const {
    std::vector<CFileEntry> selected;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_selection->isRowSelected(row, QModelIndex()))
            selected.push_back(m_entries[std::size_t(row)]);
    return selected;
}

int CFileListPane::SelectedCount() const {
    return int(m_selection->selectedRows().size());
}

void CFileListPane::SelectAll() {
    View()->selectAll();
    View()->setFocus();
}

void CFileListPane::SelectNames(const std::vector<std::string>& names) {
    m_selection->clearSelection();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const std::string name = m_model->item(row)->text().toStdString();
        // The Rows flag widens the selection from column 0 to the whole row; isRowSelected and
        // selectedRows do not count a row that is only partly selected.
        if (std::find(names.begin(), names.end(), name) != names.end())
            m_selection->select(m_model->index(row, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void CFileListPane::RemoveName(const std::string& name) {
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_entries[std::size_t(row)].m_strName == name) {
            // Row and entry go together, and the loop ends here because the rows below move up:
            // once row 2 is removed, the former row 3 is row 2 in both.
            m_model->removeRow(row);
            m_entries.erase(m_entries.begin() + row);
            return;
        }
}

// Does nothing unless exactly one row is selected. The new name comes back later, through
// RenameDelegate, as RenameRequested.
void CFileListPane::StartRename() {
    const QModelIndexList rows = m_selection->selectedRows();
    if (rows.size() != 1)
        return;
    View()->setCurrentIndex(rows.first());
    View()->edit(rows.first());
}

// Only moves the arrow in the header. This raises no sectionClicked, so it cannot come back as
// SortClicked.
void CFileListPane::ShowSortIndicator(const ListSort& sort) {
    m_details->header()->setSortIndicator(sort.column, sort.ascending ? Qt::AscendingOrder
                                                                      : Qt::DescendingOrder);
}

// `event` must be a context menu event. When the menu is asked for from the keyboard it opens at
// the first selected entry, or at the viewport's corner (0, 0) if nothing is selected.
QPoint CFileListPane::MenuPosition(QEvent* event) const {
    const auto* menu = static_cast<QContextMenuEvent*>(event);
    if (menu->reason() == QContextMenuEvent::Mouse)
        return menu->globalPos();
    QPoint at;
    const QModelIndexList rows = m_selection->selectedRows();
    if (!rows.isEmpty())
        at = View()->visualRect(rows.first()).topLeft();
    return View()->viewport()->mapToGlobal(at);
}

// The source of a drag is a widget inside a pane, so its parents are searched for the pane. The
// result is null for a drag that began in this pane, and for one from another program, where
// source() is null.
CFileListPane* CFileListPane::SourceOf(QEvent* event) const {
    for (QObject* object = static_cast<QDropEvent*>(event)->source(); object;
         object = object->parent())
        if (auto* pane = qobject_cast<CFileListPane*>(object))
            return pane == this ? nullptr : pane;
    return nullptr;
}

bool CFileListPane::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        emit FocusEntered();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QLineEdit*>(watched)) {
            emit Opened();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        emit ContextMenuWanted(MenuPosition(event));
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Drags that SourceOf turns down go on to the base class without being accepted here.
        if (SourceOf(event)) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (CFileListPane* source = SourceOf(event)) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            emit DroppedFrom(source);
            return true;
        }
        break;
    default:
        break;
    }
    return QStackedWidget::eventFilter(watched, event);
}
