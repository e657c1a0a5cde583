// The local side of the manual view: a tree with the home folder and "/" at its top, the list of
// the selected folder, and the commands that work on local files.
#include "manual/file_list_pane.h"
#include "manual/ftp_view2.h"
#include "manual/manual_view_context.h"
#include "platform/file_attributes.h"
#include "site/sync_ftp_site.h"
#include "ui/new_directory_dialog.h"

#include <QDir>
#include <QFileIconProvider>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

// The tree has two fixed top nodes, home and "/", and deeper nodes are read from disk as they are
// needed. Selecting a node sets m_localFolder, which the file list and the local commands work
// from. Renaming and making a directory happen directly in the call, while deleting goes through
// OnHost. After a success they end in RefreshLocal, which reads both the list and the node's
// sub-folders again.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

QString PathOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kPathRole).toString() : QString();
}

QTreeWidgetItem* NewLocalItem(const QString& text, const QString& path) {
    auto* item = new QTreeWidgetItem({text});
    item->setData(0, kPathRole, path);
    item->setIcon(0, QFileIconProvider().icon(QAbstractFileIconProvider::Folder));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

// Keeps the root from giving a double slash: "/" and "usr" make "/usr", while "/home" and "a" make
// "/home/a".
QString ChildPath(const QString& folder, const QString& name) {
    return folder.endsWith('/') ? folder + name : folder + "/" + name;
}

// The length 2 is needed to get the NUL into the set, since a plain literal would end before it.
// "a/b" is refused, so a name cannot lead into another folder.
bool IsPlainLocalName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// lstat does not follow links, so a link whose target is missing still counts as existing.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

ListSide FtpView2::LocalSide() const {
    return {true, true, 0};
}

void FtpView2::BuildLocalTree() {
    // Signals stay blocked while the tree is half built, so no selection handler runs on it. The
    // order of the two items matters: SelectLocalFolder takes home as index 0 and "/" as index 1.
    m_localTree->blockSignals(true);
    m_localTree->clear();
    m_localTree->addTopLevelItem(NewLocalItem("ﾎｰﾑ", QDir::homePath()));
    m_localTree->addTopLevelItem(NewLocalItem("/", "/"));
    m_localTree->blockSignals(false);
    std::string folder = m_context.Site().Mirror().localFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    SelectLocalFolder(folder.empty() ? QDir::homePath().toStdString() : folder);
}

// With home "/home/u", the folder "/home/u/src" is reached from the home node through "src".
// "/home/u2" does not match the prefix "/home/u/" and is reached from "/" through "home" and "u2".
// If home is "/" itself, the root node is always used.
void FtpView2::SelectLocalFolder(const std::string& folder) {
    const QString path = QDir::cleanPath(QDir(QString::fromStdString(folder)).absolutePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    const bool inHome = home != "/" && (path == home || path.startsWith(home + "/"));
    QTreeWidgetItem* item = m_localTree->topLevelItem(inHome ? 0 : 1);
    const QString rest = inHome ? path.mid(home.size()) : path;
    // Stops at the first component that is not a folder, so the deepest existing ancestor is
    // selected instead.
    for (const QString& name : rest.split('/', Qt::SkipEmptyParts)) {
        QTreeWidgetItem* child = LocalChild(item, name);
        if (!child)
            break;
        item->setExpanded(true);
        item = child;
    }
    // Setting the same current item again sends no change signal, hence the direct call.
    if (m_localTree->currentItem() == item)
        LocalSelectionChanged(); // read the folder again all the same
    else
        m_localTree->setCurrentItem(item);
}

void FtpView2::FillLocalChildren(QTreeWidgetItem* item) {
    if (item->data(0, kFilledRole).toBool())
        return;
    // Also set when the folder turns out empty or unreadable, so it is not read again until
    // RefreshLocal resets the flag.
    item->setData(0, kFilledRole, true);
    const QString folder = PathOf(item);
    const QFileInfoList found = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : found)
        item->addChild(NewLocalItem(info.fileName(), ChildPath(folder, info.fileName())));
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

// The tree item of the sub-folder `name`; one that the tree does not show (a hidden folder) is
// added when it is opened.
QTreeWidgetItem* FtpView2::LocalChild(QTreeWidgetItem* item, const QString& name) {
    // Filling comes first because FillLocalChildren adds nodes without looking for existing ones;
    // a node added before it would appear twice.
    FillLocalChildren(item);
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    const QString path = ChildPath(PathOf(item), name);
    if (!QFileInfo(path).isDir())
        return nullptr;
    QTreeWidgetItem* child = NewLocalItem(name, path);
    item->addChild(child);
    // FillLocalChildren may have removed the arrow if it found no visible sub-folders.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return child;
}

void FtpView2::LocalSelectionChanged() {
    // Set before the list is filled, because FillLocalList reads it. Without a current item it
    // becomes empty and the list is cleared.
    m_localFolder = PathOf(m_localTree->currentItem()).toStdString();
    FillLocalList();
    m_context.CommandsChanged();
}

// Returns false when there is no folder or it cannot be read, which RefreshLocal takes as the sign
// to move up to the parent.
bool FtpView2::FillLocalList() {
    CFileEntryList list;
    if (m_localFolder.empty() || !list.FillFromLocal(m_localFolder + "/*.*")) {
        m_localList->Clear();
        return false;
    }
    list.RemoveDots();
    std::vector<CFileEntry> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back(list[i]);
    SortListEntries(entries, m_localSort, LocalSide());
    const QFileIconProvider icons;
    m_localList->SetEntries(std::move(entries), LocalSide(), [&icons](const CFileEntry& entry) {
        return icons.icon(entry.IsDirectory() ? QAbstractFileIconProvider::Folder
                                              : QAbstractFileIconProvider::File);
    });
    m_localList->ShowSortIndicator(m_localSort);
    return true;
}

// A folder that is gone leaves the tree; its parent is shown instead. The tree item's
// sub-folders are read again.
void FtpView2::RefreshLocal() {
    QTreeWidgetItem* item = m_localTree->currentItem();
    // The list is filled before the item is tested, so it is refreshed at least once even without
    // a current item. Top-level nodes have no parent and are never deleted.
    while (!FillLocalList() && item && item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        m_localTree->blockSignals(true);
        delete item;
        m_localTree->setCurrentItem(parent);
        m_localTree->blockSignals(false);
        item = parent;
        // Signals were blocked, so LocalSelectionChanged has not set the folder. The next
        // FillLocalList needs the parent's path here.
        m_localFolder = PathOf(item).toStdString();
    }
    if (!item)
        return;
    // The open state is remembered because the children are all removed and added again.
    const bool expanded = item->isExpanded();
    qDeleteAll(item->takeChildren());
    // Without this reset FillLocalChildren would return at once and leave the node empty.
    item->setData(0, kFilledRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    FillLocalChildren(item);
    item->setExpanded(expanded);
    m_context.CommandsChanged();
}

void FtpView2::OpenLocalEntry() {
    const std::vector<CFileEntry> selected = m_localList->SelectedEntries();
    QTreeWidgetItem* item = m_localTree->currentItem();
    if (selected.size() != 1 || !selected[0].IsDirectory() || !item)
        return;
    // The result is null if the folder has disappeared since it was listed, and the selection then
    // stays.
    if (QTreeWidgetItem* child = LocalChild(item, QString::fromStdString(selected[0].m_strName))) {
        item->setExpanded(true);
        m_localTree->setCurrentItem(child);
    }
}

void FtpView2::DeleteLocal() {
    const std::string folder = m_localFolder;
    const std::vector<CFileEntry> items = m_localList->SelectedEntries();
    auto deleted = std::make_shared<std::vector<std::string>>();
    auto ok = std::make_shared<bool>(false);
    // Needs no host folder but runs as a host job like the copies, so a long delete does not hold
    // up the window.
    OnHost(
        [=](CSyncFtpSite& site) {
            *ok = ManualOperations(site, TransferMode::ByType, 0, nullptr)
                      .DeleteLocal(folder, items, *deleted);
        },
        [this, folder, deleted, ok] {
            // The rows belong to the folder that was current at the start; with another one
            // selected they must stay untouched.
            if (m_localFolder != folder)
                return;
            for (const std::string& name : *deleted)
                m_localList->RemoveName(name);
            if (*ok)
                RefreshLocal();
        });
}

void FtpView2::RenameLocal(const QString& oldName, const QString& newName) {
    const std::string from = oldName.toStdString(), to = newName.toStdString();
    if (to.empty() || to == from)
        return;
    // The tests below run in order: the name is checked before the disk is touched, and rename()
    // is reached only if nothing has the new name.
    const std::string source = m_localFolder + "/" + from, target = m_localFolder + "/" + to;
    // rename() would silently replace a file of the new name.
    if (!IsPlainLocalName(to) || Exists(target) ||
        std::rename(source.c_str(), target.c_str()) != 0) {
        m_context.Asker().Message(from + " を " + to + " にﾘﾈｰﾑできません。", Prompter::Error,
                                  Prompter::Ok);
        return;
    }
    RefreshLocal();
}

void FtpView2::MakeLocalDir() {
    if (!QFileInfo(QString::fromStdString(m_localFolder)).isDir())
        return;
    CNewDirectoryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string name = dialog.Name().toStdString();
    const std::string path = m_localFolder + "/" + name;
    // mkdir fails if the name is already taken, which gives the same message as a bad name. The
    // mode 0777 is reduced by the process's umask.
    if (!IsPlainLocalName(name) || ::mkdir(path.c_str(), 0777) != 0) {
        m_context.Asker().Message(name + " は作成できません。", Prompter::Error, Prompter::Ok);
        return;
    }
    RefreshLocal();
}
