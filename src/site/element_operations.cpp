/*
 * Carries out a run's work on both sides: it enters and lists folders, copies, deletes, renames
 * and makes them, relative to the current folders kept in the job. A file is copied at once or
 * handed to the pool, and both ways end in FinishUpload or FinishDownload, which log and count it.
 * What a folder still owes afterwards, host times to fetch or a reread, waits in m_owed until the
 * walk has left the folder and its files are in. Deletions and renames call Settle first, so they
 * do not overtake transfers under way.
 */
#include "site/element_operations.h"

#include "ftp/file_entry.h"
#include "ftp/transfer_temp_name.h"
#include "platform/file_attributes.h"
#include "platform/text_utils.h"
#include "platform/trash.h"
#include "site/directory_compare.h"
#include "site/folder_follow_ups.h"
#include "site/host_cache_file.h"
#include "site/local_link_rule.h"
#include "site/local_replacement.h"
#include "site/pooled_transfers.h"
#include "site/sync_job.h"
#include "site/virtual_ftp_site.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size and modification time (nanoseconds) of a local file; {-1, 0} when it is not there.
std::pair<std::int64_t, std::int64_t> LocalVersion(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {-1, 0};
    // Nanoseconds tell apart two saves within one second that leave the size the same: 5 s and 7
    // ns give 5000000007.
    return {st.st_size, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

bool IsSafeLocalName(const std::string& name) {
    // A separator would lead a host's name into another folder, as "../x" does, and a zero byte
    // would cut the path short at c_str(). The length 3 is needed to get that zero byte into the
    // set.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

ElementOperations::ElementOperations(SyncJob& job, const SyncRules& rules, int connections)
    : m_job(job), m_session(job.Session()), m_rules(rules), m_runLockName(job.RunLockName()) {
    // With one connection m_transfers stays null and files are copied on the walk's own session,
    // so a use of the pool has to test the pointer first.
    if (connections > 1)
        m_transfers = std::make_unique<PooledTransfers>(
            job, connections, [this](const std::string& folder) { return FolderLanded(folder); });
}

// Defined here, where PooledTransfers is a complete type that can be deleted.
ElementOperations::~ElementOperations() = default;

bool ElementOperations::Settle() {
    // The transfers come first, because finishing them adds to what the folders owe.
    const bool landed = !m_transfers || m_transfers->Settle();
    bool settled = true;
    for (const std::string& folder : m_owed.Folders())
        settled = SettleFolder(folder) && settled;
    return (landed && settled) || m_rules.ignoreTransferErrors;
}

// Files of the folder may still land after the walk has left it, on other connections.
bool ElementOperations::FolderLanded(const std::string& folder) {
    // While the walk is still in the folder more files may be added, so it is left for
    // ChangeHostDir to settle on the way out.
    return folder == HostFolder() || SettleFolder(folder);
}

bool ElementOperations::SettleFolder(const std::string& folder) {
    const FolderDues dues = m_owed.Take(folder);
    if (dues.reread)
        m_session.NoteDownloadsFrom(folder);
    // Nothing is owed, so the host is not asked for a listing.
    if (dues.times.empty())
        return true;
    // A single file is asked for alone: one MLST where the host has it, no data connection.
    CFileEntryList listing;
    if (dues.times.size() > 1 && !Noted(m_session.ListFolderFromHost(folder, listing)))
        return false;
    bool all = true;
    for (const OwedHostTime& owed : dues.times) {
        const std::string path = m_session.Join(folder, owed.leaf);
        std::int64_t time = 0;
        // The local version is compared only after the host was asked, so a save made during that
        // request is noticed too. A file without a listed time makes the result false, but the
        // remaining files are still handled.
        if (!ListedTimeOf(listing, path, owed.leaf, time))
            all = false;
        else if (LocalVersion(owed.localPath) != owed.version)
            KeepEditedAfterSending(path, owed.localPath);
        else
            AdjustLocalFile(owed.localPath, time);
    }
    return all;
}

// From the folder's listing, else asked for alone: a listing may leave out what the file's own
// entry shows (a dot-file on a host whose plain LIST hides them).
bool ElementOperations::ListedTimeOf(const CFileEntryList& listing, const std::string& path,
                                     const std::string& leaf, std::int64_t& time) {
    const int index = listing.FindNameExact(leaf);
    if (index < 0)
        return ListedHostTime(path, time);
    time = listing[index].m_tLastWrite;
    return true;
}

// The current folders live in the job and are not copied here, so a change made through
// SetLocalFolder or SetHostFolder is seen by the next path that is built.
std::string ElementOperations::LocalFolder() const {
    return m_job.CurrentLocalFolder();
}

std::string ElementOperations::HostFolder() const {
    return m_job.CurrentHostFolder();
}

void ElementOperations::Log(const std::string& line) {
    m_session.Log(line);
}

// An empty result means the name was refused and the refusal logged. Transfers, renames and
// deletions test for it before they go on.
std::string ElementOperations::LocalPathOf(const std::string& name) {
    if (!IsSafeLocalName(name)) {
        Log("ERR>" + name + " はﾛｰｶﾙのﾌｧｲﾙ名にできないので飛ばします。");
        return std::string();
    }
    const std::string folder = LocalFolder();
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ElementOperations::ResolveLocalFolder(const std::string& name) const {
    std::string folder = LocalFolder();
    // Handled before the name check, which refuses "..". "/site/a" gives "/site", while "/site"
    // and "/" both give "/", so the walk cannot climb above the root.
    if (name == "..") {
        const auto cut = folder.find_last_of('/');
        return cut == std::string::npos || cut == 0 ? std::string("/") : folder.substr(0, cut);
    }
    // Refused without a log line; ChangeLocalDir logs the failure itself.
    if (!IsSafeLocalName(name))
        return std::string();
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void ElementOperations::SetLocalFolder(const std::string& folder) {
    m_job.SetCurrentLocalFolder(folder);
}

void ElementOperations::SetHostFolder(const std::string& folder) {
    m_job.SetCurrentHostFolder(folder);
}

bool ElementOperations::ChangeLocalDir(const std::string& name) {
    const std::string folder = ResolveLocalFolder(name);
    struct stat st;
    // The process's own working directory stays as it is; only the job's folder moves. stat
    // follows links, so a link to a folder can be entered.
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Log("ERR>" + name + " にﾛｰｶﾙのﾃﾞｨﾚｸﾄﾘを変更できません。");
        return false;
    }
    SetLocalFolder(folder);
    return true;
}

bool ElementOperations::ChangeHostDir(const std::string& name, bool force) {
    // Read before the move, since afterwards HostFolder() names the parent.
    const std::string left = HostFolder();
    if (!Noted(m_session.ChangeDir(name, force)))
        return false;
    FollowSessionFolder();
    // The walk goes into nothing below a folder it has left: what was read there is not taken.
    if (name == ".." && ReadsAhead())
        m_transfers->ForgetListings(left);
    // Only going up settles a folder. If the pool still has files of it on the way, FolderLanded
    // settles it once they are in; asking for their times now would be too early.
    if (name != ".." || (m_transfers && m_transfers->OnTheWay(left)))
        return true;
    return SettleFolder(left) || m_rules.ignoreTransferErrors;
}

bool ElementOperations::EnterHostDir(const std::string& name) {
    if (!Noted(m_session.EnterListedDir(name)))
        return false;
    FollowSessionFolder();
    return true;
}

bool ElementOperations::HostCopyCutShort(const std::string& name) const {
    // Asked by full host path, the same key that FinishUpload and DeleteHostFile pass to Mended.
    return m_job.WasCutShort(m_session.Join(HostFolder(), name));
}

void ElementOperations::FollowSessionFolder() {
    std::string current;
    // The session is asked where it stands, so the job's folder follows the session's own account
    // and not a path joined here.
    m_session.GetCurDir(current);
    SetHostFolder(current);
}

void ElementOperations::SetLocalRoot(const std::string& root) {
    char resolved[PATH_MAX];
    // Links in the root are resolved once, for the link check in ListLocal. If realpath fails, for
    // example because the folder does not exist, the root is kept as given.
    m_localRoot = ::realpath(root.c_str(), resolved) ? resolved : root;
}

bool ElementOperations::ListLocal(CFileEntryList& list) {
    const std::string folder = LocalFolder();
    const LocalListing how{.archive = m_rules.readsArchive,
                           .dots = false,
                           .link = [this](const std::string& path, CFileEntry& entry) {
                               entry.m_nMark =
                                   LeadsOutOfRoot(path, entry.IsDirectory(), m_localRoot);
                           }};
    // Filled apart from the caller's list, which stays untouched when the listing fails.
    CFileEntryList found;
    if (!found.FillFromLocal(folder + "/*.*", how)) {
        Log("ERR>" + folder + " の一覧を取得できません。");
        return false;
    }
    list.RemoveAll();
    for (int i = 0; i < found.GetCount(); ++i) {
        const CFileEntry& entry = found[i];
        // Tested before the hidden attribute, so a leftover that is hidden is still removed.
        if (IsLeftover(entry, false)) {
            RemoveLeftover(entry.m_strName, false);
            continue;
        }
        // The run's own lock file is not part of the site.
        if (entry.m_strName == m_runLockName)
            continue;
        if ((entry.m_dwAttributes & kAttrHidden) != 0)
            continue;
        // A marked entry is still added, so its name is not missing from the list; the mark tells
        // the caller to pass it over.
        if (entry.m_nMark)
            Log(entry.m_strName + " はﾌｫﾙﾀﾞかｻｲﾄの外を指すﾘﾝｸなので飛ばします。");
        list.Add(entry);
    }
    list.Sort();
    return true;
}

bool ElementOperations::ReadsAhead() const {
    // The pool is given folders by full path, so reading ahead needs both a pool and a session
    // that lists by path.
    return m_transfers && m_session.ListsByPath();
}

void ElementOperations::ExpectHostFolders(const std::vector<std::string>& names) {
    if (!ReadsAhead())
        return;
    std::vector<std::string> folders;
    for (const std::string& name : names)
        if (std::string folder = m_session.Join(HostFolder(), name); !m_session.HasCached(folder))
            folders.push_back(std::move(folder));
    if (!folders.empty())
        m_transfers->ReadAhead(folders);
}

// A folder the cache holds is not read ahead.
bool ElementOperations::ListHostAhead(CFileEntryList& found) {
    const std::string folder = HostFolder();
    if (!ReadsAhead() || m_session.HasCached(folder) || !m_transfers->TakeListing(folder, found))
        return false;
    // Passed on to the session, which did not fetch this listing itself.
    m_session.TakeListing(folder, found);
    return true;
}

bool ElementOperations::ListHost(CFileEntryList& list) {
    CFileEntryList found;
    // A listing read ahead is used first; otherwise the session lists the current folder. The
    // caller's list is not touched on failure.
    if (!ListHostAhead(found) && !Noted(m_session.ListDir(std::string(), found, false)))
        return false;
    list.RemoveAll();
    for (int i = 0; i < found.GetCount(); ++i) {
        const std::string& name = found[i].m_strName;
        if (IsLeftover(found[i], true)) {
            RemoveLeftover(name, true);
            continue;
        }
        // Hidden names are as invisible here as they are in the local listing.
        if (name == "." || name == ".." || IsHiddenName(name))
            continue;
        if (IsSafeLocalName(name))
            list.Add(found[i]);
        else
            Log("ERR>" + name + " はﾛｰｶﾙのﾌｧｲﾙ名にできないので飛ばします。");
    }
    list.Sort();
    list.ClearMarks();
    // A host link is listed with the size of its text: fetching it fails or fetches something
    // else, and replacing or deleting it breaks what the host's owner set up.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i].IsLink()) {
            list.SetMark(i);
            Log(list[i].m_strName + " はﾎｽﾄ上のﾘﾝｸなので飛ばします。");
        }
    // The list was rebuilt entry by entry, so the count is carried over. It tells the caller that
    // a missing name may stand in a line that could not be read.
    list.SetUnreadableLines(found.UnreadableLines());
    return true;
}

bool IsLeftAloneOnHost(const CFileEntry& entry) {
    // ListHost drops the hidden names and marks the links, so deleting a folder has to spare the
    // same two kinds.
    return IsHiddenName(entry.m_strName) || entry.IsLink();
}

// A temporary file of a killed run: never a file of the site. A local one of a live process may
// be another program's download still under way.
bool ElementOperations::IsLeftover(const CFileEntry& entry, bool hostSide) const {
    long pid = 0;
    if (entry.IsDirectory() || !IsTransferTempName(entry.m_strName, &pid))
        return false;
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it is
    // gone; EPERM means it runs under another user, and its file is kept. A number in a name on
    // the host may come from another machine, so it is not tested there.
    return hostSide || pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

void ElementOperations::RemoveLeftover(const std::string& name, bool hostSide) {
    Log(name + " は中断された転送の残りなので削除します。");
    if (hostSide)
        m_session.DeleteFile(name);
    else
        ::unlink(LocalPathOf(name).c_str());
}

int ElementOperations::TransferTypeOf(const std::string& name) const {
    // 1 for names on the ASCII list, 2 for the rest; the session, the pool and the log are given
    // the same number.
    return MatchesTypeList(name, m_rules.asciiTypes) ? 1 : 2;
}

bool ElementOperations::SkipsName(const std::string& name) const {
    return !PassesPlainNameTest(name, m_rules.includeDoubleByteNames);
}

void ElementOperations::AdjustLocalFile(const std::string& path, std::int64_t hostTime) {
    ApplyLocalFinish(path, FinishOf(hostTime));
}

LocalFinish ElementOperations::FinishOf(std::int64_t hostTime) const {
    LocalFinish finish;
    // The difference is taken off the host's time: 36000 with a difference of 32400 gives 3600.
    // With noTimeAdjust the time is left unset and hostTime is ignored.
    if (!m_rules.noTimeAdjust)
        finish.time = hostTime - m_rules.timeDifference;
    finish.normalAttributes = m_rules.changeDetection == 1;
    return finish;
}

bool ElementOperations::Upload(const CFileEntry& local) {
    const std::string name = CaseForm(local.m_strName, m_rules);
    const std::string path = LocalPathOf(name);
    if (path.empty())
        return false;
    // The version is taken before the file is sent, so FinishUpload can tell a save made
    // meanwhile. For an upload the folder kept here is the local one; Download stores the host's.
    Sent sent{name,
              LocalFolder(),
              name,
              path,
              TransferTypeOf(name),
              m_session.Join(HostFolder(), name),
              LocalVersion(path)};
    if (m_transfers)
        return HandUpload(local, std::move(sent));
    return FinishUpload(SendFile(sent), local, sent);
}

bool ElementOperations::SendFile(const Sent& sent) {
    // The type has to be set before the copy it applies to.
    m_session.SetTransferType(sent.type);
    return Noted(m_session.CopyToHost(sent.hostName, sent.localPath, true));
}

// The pool's session knows no cache: the walk's own session keeps it, by the full path.
bool ElementOperations::HandUpload(const CFileEntry& local, Sent sent) {
    // The walk may have moved on when the copy ends. The later mode change and time request use
    // this name too, so it must not depend on the current folder.
    sent.hostName = sent.hostPath;
    const PoolTransfer transfer{PoolTransfer::Up, sent.hostName, sent.localPath, -1, sent.type};
    // The entry and the Sent record are captured by value, because the pool may call back after
    // this method has returned.
    return m_transfers->Hand(
        transfer, HostFolder(),
        [this, local, sent](const FtpResult& copied, TransferPool::Late late) {
            m_session.NoteUpload(sent.hostName, sent.localPath, static_cast<bool>(copied),
                                 std::chrono::duration_cast<std::chrono::seconds>(late));
            return FinishUpload(Noted(copied), local, sent);
        },
        m_rules.ignoreTransferErrors);
}

bool ElementOperations::FinishUpload(bool copied, const CFileEntry& local, const Sent& sent) {
    // Recorded before the result is tested, so failed copies reach the log as well.
    m_job.Record([&](CTransferLog& log) { log.CopyTo(copied, sent.folder, sent.name, sent.type); });
    if (!copied)
        return false;
    if (MatchesTypeList(sent.name, m_rules.permissionTypes)) {
        const bool changed = Noted(m_session.ChangeMode(sent.hostName, m_rules.permissionNumber));
        m_job.Record([&](CTransferLog& log) { log.Chmod(changed, sent.folder, sent.name); });
        // A refused mode makes the upload fail, and the file is then not counted, though its copy
        // is already on the host.
        if (!changed)
            return false;
    }
    m_job.CountCopy(&SyncCounters::filesToHost, std::int64_t(local.m_nSize));
    m_job.Mended(sent.hostPath);
    CountEntry(local);
    // Giving a file saved meanwhile the host's time would hide the edit. If it was 100 bytes when
    // sent and is 120 now, the versions differ and it keeps its own time.
    if (LocalVersion(sent.localPath) != sent.version) {
        KeepEditedAfterSending(sent.hostPath, sent.localPath);
        return true;
    }
    // Without the cache the host's time costs a listing: one per folder, once its files are in.
    if (!m_rules.noTimeAdjust && !m_session.CacheOn()) {
        const HostPathParts parts = m_session.Split(sent.hostPath);
        // The version goes along, so that SettleFolder can repeat the same comparison when the
        // time comes in.
        m_owed.TakeTime(parts.folder, {parts.leaf, sent.localPath, sent.version});
        return true;
    }
    std::int64_t hostTime = 0;
    // With noTimeAdjust the time stays 0, which FinishOf ignores; the call below then matters only
    // for the attributes.
    if (!m_rules.noTimeAdjust && !ListedHostTime(sent.hostName, hostTime))
        return false;
    AdjustLocalFile(sent.localPath, hostTime);
    return true;
}

// Saved again since it was sent: it keeps its new time, and the host is listed anew, so that
// the next run sends this version too.
void ElementOperations::KeepEditedAfterSending(const std::string& hostPath,
                                               const std::string& localPath) {
    m_session.NoteUpload(hostPath, localPath, false);
    Log(localPath + " は送信の後に変更されたので、次の転送でもう一度送ります。");
}

bool ElementOperations::ListedHostTime(const std::string& name, std::int64_t& time) {
    CFileEntryList listed;
    // Exactly one entry must come back. None, or several as for a folder's contents, leaves the
    // time unchanged and returns false.
    if (!Noted(m_session.ListDir(name, listed, false)) || listed.GetCount() != 1)
        return false;
    time = listed[0].m_tLastWrite;
    return true;
}

bool ElementOperations::Download(const CFileEntry& host) {
    if (SkipsName(host.m_strName)) {
        CountEntry(host);
        return true;
    }
    const std::string name = CaseForm(host.m_strName, m_rules);
    const std::string target = LocalPathOf(name);
    if (target.empty())
        return false;
    const std::string folder = HostFolder();
    // The folder here is the host's, which is also the one that will owe a reread. The last member
    // is what LocalVersion gives for a missing file; FinishDownload does not look at it.
    Sent sent{name,
              folder,
              host.m_strName,
              target,
              TransferTypeOf(name),
              m_session.Join(folder, host.m_strName),
              {-1, 0}};
    if (m_transfers)
        return HandDownload(host, std::move(sent));
    m_session.SetTransferType(sent.type);
    return FinishDownload(DownloadInto(host, sent), host, sent);
}

bool ElementOperations::HandDownload(const CFileEntry& host, Sent sent) {
    sent.hostName = sent.hostPath;
    // The expected size and the finish go along with the transfer, as the other connection does
    // not have the listing they are worked out from.
    const PoolTransfer transfer{PoolTransfer::Down, sent.hostName,
                                sent.localPath,     std::int64_t(host.m_nSize),
                                sent.type,          FinishOf(host.m_tLastWrite)};
    return m_transfers->Hand(
        transfer, sent.folder,
        [this, host, sent](const FtpResult& copied, TransferPool::Late) {
            return FinishDownload(Noted(copied), host, sent);
        },
        m_rules.ignoreTransferErrors);
}

bool ElementOperations::FinishDownload(bool copied, const CFileEntry& host, const Sent& sent) {
    // Noted even for a failed copy, as it stands before the test.
    m_owed.Reread(sent.folder);
    m_job.Record(
        [&](CTransferLog& log) { log.CopyFrom(copied, sent.folder, sent.name, sent.type); });
    if (!copied)
        return false;
    m_job.CountCopy(&SyncCounters::filesToLocal, std::int64_t(host.m_nSize));
    CountEntry(host);
    return true;
}

// By the full path past the cache: the folder is read again once, when the walk is done with it.
bool ElementOperations::DownloadInto(const CFileEntry& host, const Sent& sent) {
    return Noted(ReplaceLocalFile(m_session, sent.localPath, host.m_strName,
                                  FinishOf(host.m_tLastWrite), [&](const std::string& temp) {
                                      return m_session.CFtp::CopyToLocal(
                                          sent.hostPath, temp, std::int64_t(host.m_nSize));
                                  }));
}

bool ElementOperations::DeleteHostFile(const CFileEntry& host) {
    if (m_rules.noDeleteFiles || SkipsName(host.m_strName))
        return true;
    // Pending uploads and downloads must be in first. If one failed, nothing is deleted, unless
    // transfer errors are to be ignored.
    if (!Settle())
        return false;
    const bool deleted = Noted(m_session.DeleteFile(host.m_strName));
    const std::string folder = HostFolder();
    m_job.Record([&](CTransferLog& log) { log.Del(deleted, folder, host.m_strName); });
    if (deleted) {
        m_job.Bump(&SyncCounters::hostFilesDeleted);
        // A file that is gone can no longer count as cut short.
        m_job.Mended(m_session.Join(folder, host.m_strName));
    }
    return deleted;
}

bool ElementOperations::DeleteHostDir(const CFileEntry& host) {
    if (m_rules.noDeleteDirs || SkipsName(host.m_strName))
        return true;
    if (!Settle())
        return false;
    if (!EnterHostDir(host.m_strName))
        return false;
    // What goes is listed as it is now.
    if (ReadsAhead())
        m_transfers->ForgetListings(HostFolder());
    CFileEntryList inside;
    if (!Noted(m_session.ListDir(std::string(), inside, false)))
        return false;
    // Otherwise the loop would go into "." and ".." and delete outside this folder.
    inside.RemoveDots();
    // KeepFolder raises the count for a folder kept at any depth below. If it was 2 and is 3
    // afterwards, something inside was kept and this folder cannot be removed either.
    const int keptBefore = m_keptFolders;
    // A listing with unreadable lines may hide anything: nothing in it is deleted.
    bool keep = inside.UnreadableLines() > 0;
    for (int i = 0; i < inside.GetCount() && inside.UnreadableLines() == 0; ++i) {
        const CFileEntry& entry = inside[i];
        // A killed run's temporary file is no reason to keep the folder.
        if (IsLeftover(entry, true))
            RemoveLeftover(entry.m_strName, true);
        else if (IsLeftAloneOnHost(entry))
            keep = true;
        else if (!(entry.IsDirectory() ? DeleteHostDir(entry) : DeleteHostFile(entry)))
            return false;
    }
    // The name to remove is relative to the parent, so the walk has to be back there first.
    if (!ChangeHostDir("..", true))
        return false;
    if (keep || m_keptFolders != keptBefore)
        return KeepFolder(host.m_strName);
    const bool removed = Noted(m_session.RemoveDir(host.m_strName));
    const std::string folder = HostFolder();
    m_job.Record([&](CTransferLog& log) { log.RmDir(removed, folder, host.m_strName); });
    if (removed)
        m_job.Bump(&SyncCounters::hostDirsDeleted);
    return removed;
}

bool ElementOperations::DeleteLocalFile(const CFileEntry& local) {
    if (m_rules.noDeleteFiles || SkipsName(local.m_strName))
        return true;
    if (!Settle())
        return false;
    const std::string path = LocalPathOf(local.m_strName);
    if (path.empty())
        return false;
    Log(local.m_strName + " を削除");
    // Files go to the trash and are not unlinked, so the user can get them back.
    const bool deleted = MoveToTrash(path);
    if (!deleted)
        LogLocalFailure(local.m_strName);
    const std::string folder = LocalFolder();
    m_job.Record([&](CTransferLog& log) { log.LocalDel(deleted, folder, local.m_strName); });
    if (deleted)
        m_job.Bump(&SyncCounters::localFilesDeleted);
    return deleted;
}

bool ElementOperations::DeleteLocalEntry(const CFileEntry& entry) {
    return entry.IsDirectory() ? DeleteLocalDir(entry) : DeleteLocalFile(entry);
}

bool ElementOperations::DeleteLocalDir(const CFileEntry& local) {
    if (m_rules.noDeleteDirs || SkipsName(local.m_strName))
        return true;
    if (!Settle())
        return false;
    const std::string path = LocalPathOf(local.m_strName);
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return false;
    // A link to a folder goes to the trash as a link: what it points to is not the site's.
    if (S_ISLNK(st.st_mode)) {
        CFileEntry link = local;
        link.m_dwAttributes &= ~kAttrDirectory;
        // Going through DeleteLocalFile also puts the link under the noDeleteFiles rule.
        return DeleteLocalFile(link);
    }
    if (!ChangeLocalDir(local.m_strName))
        return false;
    CFileEntryList inside;
    inside.FillFromLocal(LocalFolder() + "/*.*");
    // Without this the loop would reach "..", and with it the parent's files.
    inside.RemoveDots();
    const int keptBefore = m_keptFolders;
    bool keep = false;
    for (int i = 0; i < inside.GetCount(); ++i) {
        if (IsHiddenName(inside[i].m_strName))
            keep = true;
        else if (!DeleteLocalEntry(inside[i]))
            return false;
    }
    if (!ChangeLocalDir(".."))
        return false;
    if (keep || m_keptFolders != keptBefore)
        return KeepFolder(local.m_strName);
    Log(local.m_strName + " を削除");
    // rmdir removes only an empty folder, so anything still inside makes it fail and is not lost.
    const bool removed = ::rmdir(path.c_str()) == 0;
    if (!removed)
        LogLocalFailure(local.m_strName);
    const std::string folder = LocalFolder();
    m_job.Record([&](CTransferLog& log) { log.LocalRmDir(removed, folder, local.m_strName); });
    if (removed)
        m_job.Bump(&SyncCounters::localDirsDeleted);
    return true;
}

// With the system's reason, read from errno right after the failed call.
void ElementOperations::LogLocalFailure(const std::string& name) {
    m_job.NoteFailure(FileFailure(name, errno));
    const std::string reason = std::strerror(errno);
    Log("ERR>" + name + " の削除ができません。(" + reason + ")");
}

// A folder that holds what the comparison never touches (hidden names, host links, lines it
// could not read) stays with what is left in it.
bool ElementOperations::KeepFolder(const std::string& name) {
    // The callers further up compare this count, so one kept folder also keeps those above it, up
    // to the one whose deletion was asked for.
    ++m_keptFolders;
    Log(name + " には隠しﾌｧｲﾙかﾘﾝｸか読めない行があるので、ﾌｫﾙﾀﾞは残します。");
    return true;
}

bool ElementOperations::MakeHostDir(const std::string& name) {
    const bool made = Noted(m_session.MakeDir(name));
    const std::string folder = HostFolder();
    m_job.Record([&](CTransferLog& log) { log.MkDir(made, folder, name); });
    // With the cache on, the folder may exist already without the cache showing it. The message
    // suggests clearing the cache and trying again, and says that some hosts forbid subfolders.
    if (!made && m_session.CacheOn())
        m_job.ShowMessage(
            "ﾎｽﾄをｷｬｯｼｭしている場合、ｷｬｯｼｭの状態が実状に合っていないため、既にあるﾃﾞｨﾚｸﾄﾘを更に"
            "作成しようとした可能性があります。\nｷｬｯｼｭをｸﾘｱしてから再度転送してみてください。\n"
            "またはGeoCitiesのようにｻﾌﾞﾌｫﾙﾀﾞの作成を禁止していることがあります。",
            Prompter::Information);
    return made;
}

bool ElementOperations::MakeLocalDir(const std::string& name) {
    const std::string path = LocalPathOf(name);
    if (path.empty() || ::mkdir(path.c_str(), 0777) != 0) {
        // With an empty path mkdir was never called, so errno says nothing about this folder.
        if (!path.empty())
            m_job.NoteFailure(FileFailure(path, errno));
        Log("ERR>" + name + " を作成できません。");
        return false;
    }
    m_job.Bump(&SyncCounters::localDirsCreated);
    return true;
}

bool ElementOperations::RenameLocal(const std::string& name, const std::string& newName) {
    // Transfers under way hold the old path, so they have to end before it changes.
    if (!Settle())
        return false;
    const std::string from = LocalPathOf(name), to = LocalPathOf(newName);
    // On POSIX, rename replaces an existing file without a word, so NameTaken has to be asked
    // beforehand.
    if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0) {
        if (!from.empty() && !to.empty())
            m_job.NoteFailure(FileFailure(from, errno));
        Log("ERR>" + name + " をﾘﾈｰﾑできません。");
        return false;
    }
    m_job.Bump(&SyncCounters::renames);
    return true;
}

bool ElementOperations::RenameHost(const std::string& name, const std::string& newName) {
    if (!Settle())
        return false;
    if (ReadsAhead())
        m_transfers->ForgetListings(m_session.Join(HostFolder(), name));
    if (!Noted(m_session.RenameFile(name, newName))) {
        Log("ERR>" + name + " をﾘﾈｰﾑできません。");
        return false;
    }
    m_job.Bump(&SyncCounters::renames);
    return true;
}

bool ElementOperations::NameTaken(const std::string& name, const std::string& newName,
                                  bool hostSide) {
    if (hostSide) {
        // Files still on the way would show under their temporary names.
        if (m_transfers)
            m_transfers->Wait();
        // Asked afresh: a cached listing may not show a file uploaded by someone else.
        CFileEntryList listing;
        // When in doubt the name counts as taken: a failed listing or an unreadable line may hide
        // a file that the rename would overwrite.
        if (!m_session.ListFromHost(std::string(), listing) || listing.UnreadableLines() > 0)
            return true;
        for (int i = 0; i < listing.GetCount(); ++i)
            if (listing[i].m_strName == newName && newName != name)
                return true;
        return false;
    }
    const std::string from = LocalPathOf(name), to = LocalPathOf(newName);
    struct stat source, target;
    // lstat looks at a link itself, so a link that leads nowhere still takes its name. A refused
    // name or a missing source also counts as taken.
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &source) != 0)
        return true;
    // A folder that ignores case shows the file itself under the new name.
    return ::lstat(to.c_str(), &target) == 0 &&
           (source.st_ino != target.st_ino || source.st_dev != target.st_dev);
}

bool ElementOperations::Noted(const FtpResult& result) {
    // The failure is kept in the job and the result becomes a plain bool, so calls can be wrapped
    // in a condition.
    if (!result)
        m_job.NoteFailure(result);
    return static_cast<bool>(result);
}

void ElementOperations::CountEntry(const CFileEntry& entry) {
    m_job.CountIntoVolume(entry, m_rules.clusterSize);
}

void ElementOperations::CountHostDirCreated() {
    // MakeHostDir does not raise this count itself, so a caller that makes a host folder has to
    // call this as well.
    m_job.Bump(&SyncCounters::hostDirsCreated);
}
