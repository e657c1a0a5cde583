// The host side of the manual view: connecting, the host tree and list, and the commands that
// work on the host. Every session call runs on the host thread.
#include "manual/file_list_pane.h"
#include "manual/ftp_view2.h"
#include "manual/host_jobs.h"
#include "manual/manual_view_context.h"
#include "platform/data_folders.h"
#include "platform/text_utils.h"
#include "site/sync_ftp_site.h"
#include "site/time_difference.h"
#include "ui/file_attribute_dialog.h"
#include "ui/new_directory_dialog.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// Each host tree item carries its full host path, and a flag that is set once its children come
// from a listing. An item without the flag reads as false, that is, not listed yet.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

std::string PathOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kPathRole).toString().toStdString() : std::string();
}

// The expand arrow is shown before anything is known of the folder's contents, so that the person
// can open it and have it listed. FillHostChildren corrects the arrow once the children are known.
QTreeWidgetItem* NewFolderItem(const std::string& text, const std::string& path) {
    auto* item = new QTreeWidgetItem({QString::fromStdString(text)});
    item->setData(0, kPathRole, QString::fromStdString(path));
    item->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

std::vector<CFileEntry> EntriesWithoutDots(const CFileEntryList& list) {
    std::vector<CFileEntry> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i].m_strName != "." && list[i].m_strName != "..")
            entries.push_back(list[i]);
    return entries;
}

// The file icon with a small "A": a file that goes in ASCII mode.
QIcon AsciiIcon() {
    QPixmap picture = QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 160));
    painter.drawText(picture.rect().adjusted(0, 8, 0, 0), Qt::AlignCenter, "A");
    return QIcon(picture);
}

// A name with the separator in it would reach into another folder, so it is refused like "." and
// "..". The NUL is added as a character, not as the end of a string: with '/' as separator the
// search set holds two characters.
bool IsPlainHostName(const std::string& name, char separator) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string(1, separator) + '\0') == std::string::npos;
}

} // namespace

std::string FtpView2::HostFolder() const {
    return PathOf(m_hostTree->currentItem());
}

// Names are compared with regard to case and no volume letter is shown. The time shift is the one
// Connect measured.
ListSide FtpView2::HostSide() const {
    return {false, false, m_timeDifference};
}

QIcon FtpView2::HostIcon(const CFileEntry& entry) const {
    // Drawn at the first call and shared afterwards. It needs a running QApplication for the
    // style's pixmap and the painter, so it cannot become a constant of the namespace.
    static const QIcon ascii = AsciiIcon();
    if (entry.IsDirectory())
        return style()->standardIcon(QStyle::SP_DirIcon);
    if (MatchesTypeList(entry.m_strName, m_context.Site().Mirror().asciiTypes))
        return ascii;
    return style()->standardIcon(QStyle::SP_FileIcon);
}

// The way to the host for the rest of this part of the view. `work` runs on the host thread and
// must leave widgets and members alone; `done` runs on the user-interface thread afterwards. The
// logon state crosses over in a shared flag, written after the work and read in the ending, so
// that the window need not ask the session itself. The site is held by reference and has to
// outlive the job.
void FtpView2::OnHost(std::function<void(CSyncFtpSite&)> work, std::function<void()> done) {
    CSyncFtpSite& site = m_context.Site();
    auto loggedOn = std::make_shared<bool>(false);
    m_jobs->Post(
        [&site, work = std::move(work), loggedOn] {
            work(site);
            *loggedOn = site.IsLoggedOn();
        },
        [this, loggedOn, done = std::move(done)] {
            // Comes before `done`, because endings call FillHostList and RefreshHost, which look
            // at m_loggedOn.
            SetLoggedOn(*loggedOn);
            if (done)
                done();
        });
}

// Backslashes become slashes, so "D:\web\site" is used as "D:/web/site". Only the fallback folder
// is created here; a folder named by the site is returned as it is, whether it exists or not.
std::string FtpView2::SiteCacheFolder() {
    std::string folder = m_context.Site().Mirror().localFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty())
        return folder;
    folder = CacheFolder();
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

// Logs on, finds the starting folder and the time difference on the host thread, then shows the
// tree. The job writes its findings into a shared Result, and the ending alone touches the view.
// After a failed logon `ok` stays false and the ending leaves the tree and the time difference as
// they were.
void FtpView2::Connect(const std::string& cacheFolder) {
    struct Result {
        bool ok = false;
        bool filledHostFolder = false;
        std::string current;
        std::int32_t difference = 0;
    };
    auto result = std::make_shared<Result>();
    OnHost(
        [cacheFolder, result](CSyncFtpSite& site) {
            if (!site.Logon(cacheFolder))
                return;
            result->ok = true;
            site.GetCurDir(result->current);
            // The separator is settled from the folder the host reports after logon, before the
            // job changes folder and before BuildHostTree splits the path by it.
            site.DetectSeparator(result->current);
            if (site.Mirror().hostFolder.empty())
                result->filledHostFolder = true;
            else
                site.ChangeDir(site.Mirror().hostFolder, false);
            // A failed measurement is in the log; the lists then show the times as listed.
            if (!DetermineTimeDifference(site, site.Mirror().timeDifference,
                                         site.Mirror().setPcClock != 0, site.Clock(),
                                         result->difference))
                result->difference = 0;
            // The success of ChangeDir is not looked at, so the folder is asked for once more. The
            // tree then opens where the session stands, not where the settings wanted it to be.
            site.GetCurDir(result->current);
        },
        [this, result] {
            if (!result->ok)
                return;
            // Set before the tree is built, since HostSide() passes it to the sorting and the
            // display of each host listing.
            m_timeDifference = result->difference;
            // The site's settings are filled in here and not in the job, so that the change and
            // the message both happen on the user-interface thread.
            if (result->filledHostFolder) {
                m_context.Site().Mirror().hostFolder = result->current;
                m_context.Asker().Message("FTPｻｲﾄ側初期ﾃﾞｨﾚｸﾄﾘが空欄だったので埋めておきました。",
                                          Prompter::Information, Prompter::Ok);
            }
            BuildHostTree(result->current);
        });
}

// The flag marks the time from the command until the logoff's ending has run. The focus then goes
// to the local list, as there is no host folder left to work on.
void FtpView2::Disconnect() {
    m_disconnecting = true;
    OnHost([](CSyncFtpSite& site) { site.Logoff(); },
           [this] {
               m_disconnecting = false;
               m_localList->View()->setFocus();
               SetFocusSide(false, true);
           });
}

// Builds one branch, from the root down to `path`, and selects its last folder. "/pub/www" gives
// the items "/", "pub" and "www" with the paths "/", "/pub" and "/pub/www". A path that begins
// with a drive, as in "C:\data", has "C:\" as its root. The items are not marked as filled,
// because each holds at most the one child that lies on the path.
void FtpView2::BuildHostTree(const std::string& path) {
    m_hostTree->clear();
    const char separator = m_context.Site().m_chSeparator;
    const std::string sep(1, separator);
    std::string rest = path, token, accumulated;
    QTreeWidgetItem* last = nullptr;
    // An empty token after the first one comes from a doubled or trailing separator and makes no
    // item. The `continue` still runs the loop's step, so `first` is cleared for each later token.
    for (bool more = true, first = true; more; first = false) {
        more = TakeToken(rest, token, separator);
        std::string text = token;
        if (first && token.empty())
            text = accumulated = sep;
        else if (first && token.size() > 1 && token[1] == ':')
            text = accumulated = token + sep;
        else if (token.empty())
            continue;
        else
            accumulated = first ? token : JoinHostPath(accumulated, token, separator);
        QTreeWidgetItem* item = NewFolderItem(text, accumulated);
        if (last)
            last->addChild(item);
        else
            m_hostTree->addTopLevelItem(item);
        // Expanding works through the tree widget, so it has to wait until the item has been put
        // into the tree and has a child to show.
        if (last)
            last->setExpanded(true);
        last = item;
    }
    if (last)
        m_hostTree->setCurrentItem(last);
}

// Replaces the children with the folders among `entries`, in the order given. Everything below the
// old children is deleted with them, so pointers to those items must not be kept across this call.
void FtpView2::FillHostChildren(QTreeWidgetItem* item, const std::vector<CFileEntry>& entries) {
    qDeleteAll(item->takeChildren());
    const std::string path = PathOf(item);
    const char separator = m_context.Site().m_chSeparator;
    for (const CFileEntry& entry : entries)
        if (entry.IsDirectory())
            item->addChild(
                NewFolderItem(entry.m_strName, JoinHostPath(path, entry.m_strName, separator)));
    // The mark is set even when there is no folder inside; otherwise ExpandHostItem would list an
    // empty folder again each time. The arrow goes away in that case.
    item->setData(0, kFilledRole, true);
    item->setChildIndicatorPolicy(item->childCount() ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicator);
}

// The node keeps its sub-tree while its children are the listed folders; otherwise they are
// made again from the listing.
void FtpView2::ReconcileHostChildren(QTreeWidgetItem* item,
                                     const std::vector<CFileEntry>& entries) {
    std::vector<std::string> folders;
    for (const CFileEntry& entry : entries)
        if (entry.IsDirectory())
            folders.push_back(entry.m_strName);
    // An unfilled item counts as different even if the numbers agree, as it may hold just the
    // child that BuildHostTree made. With equal numbers and distinct names, finding each child
    // among the folders proves the sets equal. The order does not matter: children a, b match the
    // folders b, a, but not a, c.
    bool same = item->data(0, kFilledRole).toBool() && int(folders.size()) == item->childCount();
    for (int i = 0; same && i < item->childCount(); ++i)
        same = std::find(folders.begin(), folders.end(), item->child(i)->text(0).toStdString()) !=
               folders.end();
    if (!same)
        FillHostChildren(item, entries);
}

// Lists a folder the first time its item is opened. If the listing fails, the item stays unmarked,
// so opening it again makes another attempt.
void FtpView2::ExpandHostItem(QTreeWidgetItem* item) {
    if (item->data(0, kFilledRole).toBool() || !m_loggedOn)
        return;
    const std::string path = PathOf(item);
    auto entries = std::make_shared<std::vector<CFileEntry>>();
    auto ok = std::make_shared<bool>(false);
    OnHost(
        [path, entries, ok](CSyncFtpSite& site) {
            CFileEntryList list;
            *ok = site.ChangeDir(path, false) && site.ListDir(std::string(), list, false);
            // The tree takes the list's own sort here; the sort chosen for the pane is applied
            // only in ShowHostEntries.
            list.Sort();
            *entries = EntriesWithoutDots(list);
        },
        [this, path, entries, ok] {
            // The item may have gone meanwhile: look it up again.
            for (QTreeWidgetItem* item :
                 m_hostTree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
                if (PathOf(item) == path && *ok && !item->data(0, kFilledRole).toBool())
                    FillHostChildren(item, *entries);
        });
}

// Shows the selected folder in the pane. `force` is handed to both the change of folder and the
// listing. `then` gets false at once if no folder is selected or the session is logged off, and
// otherwise the listing's success. It is not called at all if the selection has moved to another
// folder by the time the answer comes.
void FtpView2::FillHostList(bool force, std::function<void(bool)> then) {
    const std::string path = HostFolder();
    if (path.empty() || !m_loggedOn) {
        m_hostList->Clear();
        if (then)
            then(false);
        return;
    }
    auto entries = std::make_shared<std::vector<CFileEntry>>();
    auto ok = std::make_shared<bool>(false);
    OnHost(
        [path, force, entries, ok](CSyncFtpSite& site) {
            CFileEntryList list;
            *ok = site.ChangeDir(path, force) && site.ListDir(std::string(), list, force);
            *entries = EntriesWithoutDots(list);
        },
        [this, path, entries, ok, then] {
            if (HostFolder() != path)
                return; // another folder was chosen meanwhile; its own listing follows
            if (*ok) {
                ShowHostEntries(*entries);
                // The current item cannot be null here: HostFolder() has just equalled a path that
                // is not empty. The pane's entries are already sorted, so children made anew
                // follow the pane's order.
                ReconcileHostChildren(m_hostTree->currentItem(), m_hostList->Entries());
            } else {
                m_hostList->Clear();
            }
            if (then)
                then(*ok);
        });
}

void FtpView2::ShowHostEntries(std::vector<CFileEntry> entries) {
    // Sorting comes first, because the pane shows the entries in the order it is given. Both calls
    // get the same HostSide(), so the dates are sorted with the shift they are shown with.
    SortListEntries(entries, m_hostSort, HostSide());
    m_hostList->SetEntries(std::move(entries), HostSide(),
                           [this](const CFileEntry& entry) { return HostIcon(entry); });
    m_hostList->ShowSortIndicator(m_hostSort);
}

// A folder that is gone from the host leaves the tree; its parent is shown instead.
void FtpView2::RefreshHost() {
    // The climb goes on until a folder can be listed. With /a/b/c selected and both c and b gone,
    // the items c and b are deleted in turn and /a is shown. It stops at a top item, which has no
    // parent, and when the session is logged off, since a lost connection says nothing about the
    // folder.
    FillHostList(true, [this](bool ok) {
        QTreeWidgetItem* item = m_hostTree->currentItem();
        if (ok || !m_loggedOn || !item || !item->parent())
            return;
        QTreeWidgetItem* parent = item->parent();
        // Deleting the current item and choosing its parent would each signal a change of
        // selection. The signals are held back so that the one listing is the forced one started
        // below.
        m_hostTree->blockSignals(true);
        delete item;
        m_hostTree->setCurrentItem(parent);
        m_hostTree->blockSignals(false);
        RefreshHost();
    });
}

// Finds only a child that is already in the tree, by its exact name. FillHostList brings the
// children in line with the listing, so folders shown in the pane have their items here.
bool FtpView2::OpenHostChild(const std::string& name) {
    QTreeWidgetItem* item = m_hostTree->currentItem();
    if (!item)
        return false;
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0).toStdString() == name) {
            item->setExpanded(true);
            m_hostTree->setCurrentItem(item->child(i));
            return true;
        }
    return false;
}

void FtpView2::OpenHostEntry() {
    const std::vector<CFileEntry> selected = m_hostList->SelectedEntries();
    // Opening does nothing for a file or for a selection of several entries.
    if (selected.size() == 1 && selected[0].IsDirectory())
        OpenHostChild(selected[0].m_strName);
}

// Folders, selection, mode and time difference are read now and copied into the job. The person
// may choose something else while it waits or runs, without changing what is copied.
void FtpView2::CopyToLocal() {
    const std::string source = HostFolder(), target = m_localFolder;
    const std::vector<CFileEntry> items = m_hostList->SelectedEntries();
    const TransferMode mode = m_mode;
    const std::int32_t difference = m_timeDifference;
    Prompter* asker = &m_context.Asker();
    OnHost(
        [=](CSyncFtpSite& site) {
            ManualOperations(site, mode, difference, asker).CopyToLocal(source, items, target);
        },
        [this] { RefreshLocal(); });
}

// The host folder is listed again whether the copy succeeded or not, since a copy that stopped
// halfway may have left files there.
void FtpView2::CopyToHost() {
    const std::string source = m_localFolder, target = HostFolder();
    const std::vector<CFileEntry> items = m_localList->SelectedEntries();
    const TransferMode mode = m_mode;
    const std::int32_t difference = m_timeDifference;
    Prompter* asker = &m_context.Asker();
    OnHost(
        [=](CSyncFtpSite& site) {
            ManualOperations(site, mode, difference, asker).CopyToHost(source, items, target);
        },
        [this] { RefreshHost(); });
}

// What leaves the host is gone for good, a folder with all it holds: one key is not enough.
bool FtpView2::HostDeletionWanted(const std::vector<CFileEntry>& items) {
    // A single entry is named in the question and several are counted, so three of them read
    // "3個の項目".
    const std::string what =
        items.size() == 1 ? items[0].m_strName : std::to_string(items.size()) + "個の項目";
    return m_context.Asker().Message(what +
                                         "をﾎｽﾄから削除しますか？\n削除したものは元に戻せません。",
                                     Prompter::Warning, Prompter::YesNo) == Prompter::AnswerYes;
}

void FtpView2::DeleteHost() {
    // Taken before the question is asked, so that the entries the person agrees to are the very
    // ones the job deletes.
    const std::string folder = HostFolder();
    const std::vector<CFileEntry> items = m_hostList->SelectedEntries();
    if (!HostDeletionWanted(items))
        return;
    const std::int32_t difference = m_timeDifference;
    const TransferMode mode = m_mode;
    auto deleted = std::make_shared<std::vector<std::string>>();
    auto ok = std::make_shared<bool>(false);
    OnHost(
        [=](CSyncFtpSite& site) {
            *ok = ManualOperations(site, mode, difference, nullptr)
                      .DeleteHost(folder, items, *deleted);
        },
        [this, folder, deleted, ok] {
            if (HostFolder() != folder)
                return;
            // The names deleted before a failure leave the list as well, so it does not go on
            // offering entries that are gone. Only a full success is followed by a new listing.
            for (const std::string& name : *deleted)
                m_hostList->RemoveName(name);
            if (*ok)
                RefreshHost();
        });
}

// An empty or unchanged name ends the edit without a message. The other checks use the pane's
// listing and spare a trip to the host; RenameHostIn asks the host again before it renames. The
// comparison regards case, so "a.txt" may become "A.txt".
void FtpView2::RenameHost(const QString& oldName, const QString& newName) {
    const std::string from = oldName.toStdString(), to = newName.toStdString();
    if (to.empty() || to == from)
        return;
    const auto& entries = m_hostList->Entries();
    const bool taken = std::any_of(entries.begin(), entries.end(),
                                   [&](const CFileEntry& entry) { return entry.m_strName == to; });
    if (taken || !IsPlainHostName(to, m_context.Site().m_chSeparator)) {
        m_context.Asker().Message(to + " にはﾘﾈｰﾑできません。", Prompter::Error, Prompter::Ok);
        return;
    }
    const std::string folder = HostFolder();
    const TransferMode mode = m_mode;
    OnHost(
        [=](CSyncFtpSite& site) {
            ManualOperations(site, mode, 0, nullptr).RenameHostIn(folder, from, to);
        },
        [this] { RefreshHost(); });
}

// The target folder is fixed before the dialog opens, and without a selected host folder there is
// no dialog at all. The name must be a single component, so the new folder lies directly in the
// selected one.
void FtpView2::MakeHostDir() {
    const std::string folder = HostFolder();
    if (folder.empty())
        return;
    CNewDirectoryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string name = dialog.Name().toStdString();
    if (!IsPlainHostName(name, m_context.Site().m_chSeparator)) {
        m_context.Asker().Message(name + " は作成できません。", Prompter::Error, Prompter::Ok);
        return;
    }
    const TransferMode mode = m_mode;
    OnHost(
        [=](CSyncFtpSite& site) {
            ManualOperations(site, mode, 0, nullptr).MakeHostDirIn(folder, name);
        },
        [this] { RefreshHost(); });
}

// The folder and the selection are read only after the dialog has been accepted. The same mode
// goes to each selected entry, named by its joined path so that the job need not change the
// session's folder first.
void FtpView2::ChangeAttributes() {
    CFileAttributeDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int mode = dialog.Number();
    const std::string folder = HostFolder();
    const std::vector<CFileEntry> items = m_hostList->SelectedEntries();
    OnHost([=](CSyncFtpSite& site) {
        for (const CFileEntry& item : items)
            site.ChangeMode(site.Join(folder, item.m_strName), mode);
    });
}
