#include "ui/exclusion_tree.h"

#include "platform/text_utils.h"
#include "site/element_operations.h"
#include "ui/add_exclusion_dialog.h"
#include "ui/exclusion_tree_file.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {
// Starting at Qt::UserRole keeps these values apart from the text and icon in the same column.
// ImageRole is stored because a QIcon cannot be turned back into its number.
enum Role { PathRole = Qt::UserRole, AttributesRole, StateRole, ImageRole };
// Attributes of tree items: a folder, a file, or 0 for a name found only in the exclusion file.
constexpr int kFolderAttribute = 0x10;
constexpr int kFileAttribute = 0x80;

// Override cursors form a stack, so the one Build sets and the one ListChildren sets inside it are
// each undone by their own destructor.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QPixmap StylePixmap(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

// The base picture with a mark in its lower right corner: a red cross for excluded, an orange
// bar for temporarily excluded, a blue "A" for ASCII files.
QPixmap Marked(QPixmap base, QChar mark, bool faded) {
    QPixmap result(16, 16);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(faded ? 0.45 : 1.0);
    painter.drawPixmap(0, 0, base);
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF corner(8, 8, 8, 8);
    if (mark == 'x') {
        painter.setPen(QPen(QColor(210, 0, 0), 2.2));
        painter.drawLine(corner.topLeft() + QPointF(1, 1), corner.bottomRight() - QPointF(1, 1));
        painter.drawLine(corner.topRight() + QPointF(-1, 1), corner.bottomLeft() + QPointF(1, -1));
    } else if (mark == '-') {
        // An orange disc fills the corner and a white 5 by 2 bar is centred on it: x 9.5 to 14.5
        // and y 11 to 13 both have their middle at 12.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(240, 140, 0));
        painter.drawEllipse(corner);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9.5, 11, 5, 2));
    } else if (mark == 'A') {
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0, 60, 200));
        painter.drawText(corner, Qt::AlignCenter, QStringLiteral("A"));
    }
    return result;
}

// The ten images of the tree, by ExclusionImage's number.
QIcon TreeIcon(int image) {
    const QPixmap folder = StylePixmap(QStyle::SP_DirClosedIcon);
    const QPixmap file = StylePixmap(QStyle::SP_FileIcon);
    QIcon icon;
    switch (image) {
    case 0:
        icon.addPixmap(folder);
        icon.addPixmap(StylePixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
        return icon;
    case 2:
        return QIcon(Marked(folder, '-', false));
    case 3:
        return QIcon(Marked(folder, 'x', false));
    case 4:
        return QIcon(file);
    case 5:
        return QIcon(Marked(file, 'A', false));
    case 6:
        return QIcon(Marked(file, '-', false));
    case 7:
        return QIcon(Marked(file, 'x', false));
    case 8:
        return QIcon(Marked(file, '-', true));
    // Reached for 9, a permanently excluded name with no entry on disk; 8 and 9 fade the base to
    // tell them from 6 and 7.
    default:
        return QIcon(Marked(file, 'x', true));
    }
}

std::string NameOf(const QTreeWidgetItem* item) {
    return item->text(0).toStdString();
}

ExclusionState StateOf(const QTreeWidgetItem* item) {
    return static_cast<ExclusionState>(item->data(0, StateRole).toInt());
}

int AttributesOf(const QTreeWidgetItem* item) {
    return item->data(0, AttributesRole).toInt();
}

bool IsFolder(const QTreeWidgetItem* item) {
    return AttributesOf(item) == kFolderAttribute;
}

QString PathOf(const QTreeWidgetItem* item) {
    return item->data(0, PathRole).toString();
}

// Empties the item so that the next expansion lists it from disk again, since ListChildren skips
// an item that has children. The indicator is set back because ListChildren hides it for a folder
// found empty.
void DiscardChildren(QTreeWidgetItem* item) {
    item->setExpanded(false);
    qDeleteAll(item->takeChildren());
    item->setChildIndicatorPolicy(IsFolder(item) ? QTreeWidgetItem::ShowIndicator
                                                 : QTreeWidgetItem::DontShowIndicator);
}
} // namespace

CExclusionTree::CExclusionTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this, &CExclusionTree::ListChildren);
    connect(this, &QTreeWidget::currentItemChanged, this, &CExclusionTree::CommandsChanged);
}

// Expanding the root emits itemExpanded, which fills the first level through ListChildren; deeper
// folders wait until they are opened.
void CExclusionTree::Build(const QString& folder) {
    WaitCursor wait;
    clear();
    QTreeWidgetItem* root = AddItem(nullptr, folder, folder, kFolderAttribute, kIncluded);
    root->setExpanded(true);
    setCurrentItem(root);
}

QString CExclusionTree::RootPath() const {
    return topLevelItemCount() == 0 ? QString() : PathOf(topLevelItem(0));
}

// The name comes with the site document: one that leads out of the folder ("../index.htm")
// names no exclusion file, so that nothing is read or written through it.
bool CExclusionTree::HasExclusionFile() const {
    return IsSafeLocalName(m_rules.exclusionFileName);
}

QString CExclusionTree::ExclusionFileOf(const QString& folder) const {
    if (!HasExclusionFile())
        return {};
    return folder + QLatin1Char('/') + QString::fromStdString(m_rules.exclusionFileName);
}

// Without a parent the item goes to the top level. Attributes and state are stored before
// ShowState, which reads them back. A folder gets its expand indicator unseen, so that it can be
// opened and listed on demand.
QTreeWidgetItem* CExclusionTree::AddItem(QTreeWidgetItem* parent, const QString& text,
                                         const QString& path, int attributes,
                                         ExclusionState state) {
    auto* item = parent == nullptr ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, PathRole, path);
    item->setData(0, AttributesRole, attributes);
    item->setData(0, StateRole, state);
    item->setChildIndicatorPolicy(attributes == kFolderAttribute
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicator);
    ShowState(item);
    return item;
}

void CExclusionTree::ShowState(QTreeWidgetItem* item) {
    const bool ascii = MatchesTypeList(NameOf(item), m_rules.asciiTypes);
    // The ASCII match makes a difference just for an included file, the one case where
    // ExclusionImage looks at it.
    const int image = ExclusionImage(IsFolder(item), AttributesOf(item) == 0, StateOf(item), ascii);
    item->setData(0, ImageRole, image);
    item->setIcon(0, TreeIcon(image));
}

void CExclusionTree::ListChildren(QTreeWidgetItem* item) {
    const QString folder = PathOf(item);
    // No local folder yet: listing "" would show, and edit, the program's working folder.
    if (item->childCount() > 0 || folder.isEmpty()) {
        return;
    }
    WaitCursor wait;
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
    // Folders come first, then names in UTF-8 byte order, so "B.txt" sorts before "a.txt" (0x42
    // before 0x61).
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.isDir() != b.isDir()) {
            return a.isDir();
        }
        return a.fileName().toUtf8() < b.fileName().toUtf8();
    });
    std::vector<std::string> lines = ReadExclusionLines(ExclusionFileOf(folder).toStdString());
    // ClassifyEntry takes the line it matches out of `lines`, so this loop must finish before the
    // rest is shown. With entries a.txt and b.txt and lines "*a.txt" and "old.txt", a.txt becomes
    // permanently excluded, b.txt included, and "old.txt" is left for the next loop.
    for (const QFileInfo& entry : entries) {
        const ExclusionState state = ClassifyEntry(entry.fileName().toStdString(), m_rules, lines);
        AddItem(item, entry.fileName(), entry.filePath(),
                entry.isDir() ? kFolderAttribute : kFileAttribute, state);
    }
    for (const std::string& line : lines) {
        std::string name;
        const ExclusionState state = ClassifyLeftoverLine(line, name);
        const QString text = QString::fromStdString(name);
        AddItem(item, text, folder + QLatin1Char('/') + text, 0, state);
    }
    if (item->childCount() == 0) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    }
}

ExclusionState CExclusionTree::ItemState(const QTreeWidgetItem* item) {
    return StateOf(item);
}

int CExclusionTree::ItemImage(const QTreeWidgetItem* item) {
    return item->data(0, ImageRole).toInt();
}

bool CExclusionTree::CanExcludeTemporarily() const {
    const QTreeWidgetItem* item = currentItem();
    return item != nullptr && HasExclusionFile() &&
           (StateOf(item) == kPermanentlyExcluded ||
            (StateOf(item) == kIncluded && item->parent() != nullptr));
}

bool CExclusionTree::CanExcludePermanently() const {
    const QTreeWidgetItem* item = currentItem();
    return item != nullptr && HasExclusionFile() &&
           (StateOf(item) == kTemporarilyExcluded ||
            (StateOf(item) == kIncluded && item->parent() != nullptr));
}

bool CExclusionTree::CanRelease() const {
    const QTreeWidgetItem* item = currentItem();
    return item != nullptr &&
           (StateOf(item) == kTemporarilyExcluded || StateOf(item) == kPermanentlyExcluded);
}

bool CExclusionTree::CanAdd() const {
    const QTreeWidgetItem* item = currentItem();
    return item != nullptr && HasExclusionFile() && StateOf(item) == kIncluded && IsFolder(item) &&
           !PathOf(item).isEmpty();
}

void CExclusionTree::ExcludeTemporarily() {
    if (CanExcludeTemporarily()) {
        MoveCurrent(kTemporarilyExcluded);
    }
}

void CExclusionTree::ExcludePermanently() {
    if (CanExcludePermanently()) {
        MoveCurrent(kPermanentlyExcluded);
    }
}

void CExclusionTree::Release() {
    if (CanRelease()) {
        MoveCurrent(kIncluded);
    }
}

void CExclusionTree::MoveCurrent(ExclusionState to) {
    QTreeWidgetItem* item = currentItem();
    // An item's line stands in the exclusion file of its parent folder. Reading that file again
    // keeps lines written to it since the folder was listed.
    const std::string file = ExclusionFileOf(PathOf(item->parent())).toStdString();
    std::vector<std::string> lines = ReadExclusionLines(file);
    MoveExclusion(lines, NameOf(item), StateOf(item), to);
    WriteExclusionLines(file, lines);
    // A released name with no entry on disk has nothing left to show, so its item goes; a real
    // entry stays and is marked included.
    if (to == kIncluded && AttributesOf(item) == 0) {
        delete item;
    } else {
        item->setData(0, StateRole, to);
        ShowState(item);
        if (to != kIncluded) {
            DiscardChildren(item);
        }
    }
    emit Changed();
    // The state changed while the same item stayed current, so currentItemChanged alone would not
    // tell listeners to update the commands.
    emit CommandsChanged();
}

void CExclusionTree::Add() {
    if (!CanAdd()) {
        return;
    }
    CAddExclusionDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QTreeWidgetItem* item = currentItem();
    const ExclusionState state = dialog.Permanent() ? kPermanentlyExcluded : kTemporarilyExcluded;
    // The new line goes into the current folder's own exclusion file, whereas MoveCurrent edits
    // the parent's.
    const std::string file = ExclusionFileOf(PathOf(item)).toStdString();
    std::vector<std::string> lines = ReadExclusionLines(file);
    lines.push_back(ExclusionLine(dialog.Name().toStdString(), state));
    WriteExclusionLines(file, lines);
    if (item->childCount() == 0) {
        // Listing the folder now shows its entries together with the new line.
        item->setExpanded(true);
        // setExpanded emits nothing for a folder already expanded, such as an empty root after
        // Build, so the listing is requested directly. If the signal has already filled the item,
        // this call returns at once.
        ListChildren(item);
    } else {
        // ListChildren would return because of the existing children, so the name is added by hand
        // as one known from the exclusion file.
        AddItem(item, dialog.Name(), PathOf(item) + QLatin1Char('/') + dialog.Name(), 0, state);
        item->setExpanded(true);
    }
    emit Changed();
}

void CExclusionTree::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // A right click first makes the item under it current, so that the commands act on the item
    // clicked; over empty space the current item stays.
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (QTreeWidgetItem* hit = itemAt(event->pos())) {
            setCurrentItem(hit);
        }
    } else if (currentItem() != nullptr) {
        // Opened from the keyboard, the menu appears at the right end of the current item's label.
        // visualItemRect uses viewport coordinates, hence the viewport's mapping.
        const QRect label = visualItemRect(currentItem());
        at = viewport()->mapToGlobal(QPoint(label.right(), label.top()));
    }
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr) {
        return;
    }
    QMenu menu(this);
    const auto addCommand = [&menu, this](const QString& text, void (CExclusionTree::*run)()) {
        menu.addAction(text, this, run);
    };
    switch (StateOf(item)) {
    case kIncluded:
        if (item->parent() != nullptr) {
            addCommand(QStringLiteral("一時除外(&S)"), &CExclusionTree::ExcludeTemporarily);
            addCommand(QStringLiteral("永久除外(&N)"), &CExclusionTree::ExcludePermanently);
        }
        if (IsFolder(item)) {
            addCommand(QStringLiteral("追加(&A)..."), &CExclusionTree::Add);
        }
        break;
    case kExclusionFileItself:
        menu.addAction(QStringLiteral("転送しないﾌｧｲﾙを記録しているので必ず除外されます"));
        break;
    case kExcludedByType:
        menu.addAction(QStringLiteral("拡張子により転送から除外されています"));
        break;
    case kTemporarilyExcluded:
        addCommand(QStringLiteral("解除(&G)"), &CExclusionTree::Release);
        addCommand(QStringLiteral("永久除外(&N)"), &CExclusionTree::ExcludePermanently);
        break;
    case kPermanentlyExcluded:
        addCommand(QStringLiteral("解除(&G)"), &CExclusionTree::Release);
        addCommand(QStringLiteral("一時除外(&S)"), &CExclusionTree::ExcludeTemporarily);
        break;
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("ｷｬﾝｾﾙ"));
    menu.exec(at);
}
