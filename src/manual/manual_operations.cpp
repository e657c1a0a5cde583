/*
 * Carries out the manual view's commands: copying entries between a local and a host folder,
 * deleting them on either side, making host folders and renaming host entries. The copy commands
 * ask about each selected entry that already exists at the target, then transfer it or hand a
 * folder to a recursive tree walk. All this shares one current local folder and one current host
 * folder, so steps enter the folder they need instead of relying on where the last one ended.
 * Copies and deletions clear the session's stop flag when they begin.
 */
#include "manual/manual_operations.h"

#include "ftp/file_entry.h"
#include "platform/text_utils.h"
#include "site/sync_ftp_site.h"

#include <sys/stat.h>

namespace {

// Starts from the site's own rules and lifts those that would hold back a command given by hand:
// the bans on copying and deleting, and the conversion of case in names.
SyncRules ManualRules(const CSyncFtpSite& site, std::int32_t timeDifference) {
    SyncRules rules = site.Rules(false);
    rules.caseConversion = false;
    rules.noCopyToHost = rules.noCopyToLocal = false;
    rules.noDeleteFiles = rules.noDeleteDirs = false;
    rules.includeDoubleByteNames = true;
    rules.timeDifference = timeDifference;
    return rules;
}

// stat follows links, so a link to a folder counts as a folder here; IsLink uses lstat to see the
// link itself. Both give false for a path that does not exist.
bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// "/a" and "b" give "/a/b", while "/" and "b" give "/b". An empty folder gives the bare name, not
// a path from the root.
std::string LocalJoin(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

// "/pub/www" gives "www" and a path without the separator comes back whole. A path that ends in
// the separator gives an empty name, so callers pass paths without one.
std::string LastComponent(const std::string& path, char separator) {
    const auto cut = path.find_last_of(separator);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// JobParts has to stand before ElementOperations in the class's list of bases: bases are built in
// that order, and the second is given the job and rules that the first holds.
ManualOperations::ManualOperations(CSyncFtpSite& site, TransferMode mode,
                                   std::int32_t timeDifference, Prompter* prompter)
    : JobParts{ManualRules(site, timeDifference), SyncJob(site, site)},
      ElementOperations(job, rules), m_mode(mode), m_prompter(prompter) {
    m_confirmation.BeginRun(timeDifference);
}

// A mode chosen by hand applies to each file whatever its name, 1 for ASCII and 2 for binary.
// ByType leaves the choice to the base class.
int ManualOperations::TransferTypeOf(const std::string& name) const {
    switch (m_mode) {
    case TransferMode::Ascii:
        return 1;
    case TransferMode::Binary:
        return 2;
    case TransferMode::ByType:
        break;
    }
    return ElementOperations::TransferTypeOf(name);
}

bool ManualOperations::Stopped() const {
    return m_job.StopRequested();
}

// The folder is checked before it is set, so a failed call leaves the former local folder in
// force.
bool ManualOperations::EnterLocal(const std::string& folder) {
    if (!IsFolder(folder)) {
        Log("ERR>" + folder + " にﾛｰｶﾙのﾃﾞｨﾚｸﾄﾘを変更できません。");
        return false;
    }
    SetLocalFolder(folder);
    return true;
}

Prompter::Answer ManualOperations::Confirm(int kind, const std::string& localFolder,
                                           const CFileEntry* local, const std::string& hostDir,
                                           const CFileEntry* host) {
    m_confirmation.SetInfo(kind, localFolder, local, hostDir, host);
    return m_confirmation.Ask(m_prompter);
}

// What the copies left their folders owing (a listing, the files' host times) is given before
// the command ends, however it ended.
bool ManualOperations::CopyToLocal(const std::string& hostDir, const std::vector<CFileEntry>& items,
                                   const std::string& localFolder) {
    const bool copied = CopyItemsToLocal(hostDir, items, localFolder);
    // Settle() stands on the left so that it runs even after a failed or cancelled copy; the other
    // way round, && would skip it.
    return Settle() && copied;
}

bool ManualOperations::CopyToHost(const std::string& localFolder,
                                  const std::vector<CFileEntry>& items,
                                  const std::string& hostDir) {
    const bool copied = CopyItemsToHost(localFolder, items, hostDir);
    return Settle() && copied;
}

bool ManualOperations::CopyItemsToLocal(const std::string& hostDir,
                                        const std::vector<CFileEntry>& items,
                                        const std::string& localFolder) {
    if (!IsFolder(localFolder))
        return false;
    // A stop asked for during an earlier command must not end this one at its first entry.
    m_session.m_bStop = 0;
    SetLocalRoot(localFolder);
    bool all = true;
    for (const CFileEntry& item : items) {
        if (Stopped())
            return false;
        CFileEntry existing;
        const bool exists = existing.FillFromLocal(LocalJoin(localFolder, item.m_strName));
        const int kind = item.IsDirectory() ? CTransferConfirmation::CopyDirToLocal
                                            : CTransferConfirmation::CopyFileToLocal;
        // Only an entry that exists locally is asked about. Cancel ends the whole command as
        // failed; any other answer than yes skips this entry and leaves the result as it was.
        const Prompter::Answer answer =
            exists ? Confirm(kind, localFolder, &existing, hostDir, &item) : Prompter::AnswerYes;
        if (answer == Prompter::AnswerCancel)
            return false;
        if (answer != Prompter::AnswerYes)
            continue;
        bool ok;
        if (item.IsDirectory())
            ok = DownloadTree(localFolder, m_session.Join(hostDir, item.m_strName));
        else
            ok = EnterLocal(localFolder) && ChangeHostDir(hostDir, false) && Download(item);
        // One failed entry makes the result false, but the remaining ones are still copied. Inside
        // DownloadTree it is stricter: there the first failure ends that tree.
        all = all && ok;
    }
    return all;
}

// Copies the folder `hostPath` to a folder of the same name under `localFolder`: "/pub/www" into
// "/home/x" fills "/home/x/www". A local folder that already exists is merged into, not replaced.
bool ManualOperations::DownloadTree(const std::string& localFolder, const std::string& hostPath) {
    const std::string leaf = LastComponent(hostPath, m_session.m_chSeparator);
    if (!EnterLocal(localFolder))
        return false;
    // As in a run, a local folder that is a link is left alone: what it leads to may lie
    // outside the folder, or round in a loop.
    if (IsLink(LocalJoin(localFolder, leaf))) {
        Log(leaf + " はﾌｫﾙﾀﾞかｻｲﾄの外を指すﾘﾝｸなので飛ばします。");
        return true;
    }
    if (!IsFolder(LocalJoin(localFolder, leaf)) && !MakeLocalDir(leaf))
        return false;
    CFileEntryList list;
    if (!ChangeLocalDir(leaf) || !ChangeHostDir(hostPath, true) ||
        !m_session.ListFromHost(std::string(), list) || !ListHost(list))
        return false;
    // Kept in variables because the recursion and the transfers move the current folders. Each
    // file enters both folders again, so the order of files and sub-folders does not matter.
    const std::string here = LocalFolder(), hostHere = HostFolder();
    for (int i = 0; i < list.GetCount(); ++i) {
        const CFileEntry& entry = list[i];
        if (entry.m_nMark)
            continue; // a host link the run leaves alone: it could lead round in a loop
        if (Stopped())
            return false;
        const bool ok = entry.IsDirectory()
                            ? DownloadTree(here, m_session.Join(hostHere, entry.m_strName))
                            : EnterLocal(here) && ChangeHostDir(hostHere, false) && Download(entry);
        if (!ok)
            return false;
    }
    return ChangeLocalDir("..") && ChangeHostDir("..", true);
}

bool ManualOperations::CopyItemsToHost(const std::string& localFolder,
                                       const std::vector<CFileEntry>& items,
                                       const std::string& hostDir) {
    m_session.m_bStop = 0;
    SetLocalRoot(localFolder);
    // Asked afresh: the pane's listing may miss a file put there since.
    CFileEntryList present;
    // If the folder cannot be entered or listed, nothing is sent, since it would not be known what
    // the copy might overwrite.
    if (!ChangeHostDir(hostDir, false) || !m_session.ListFromHost(std::string(), present))
        return false;
    bool all = true;
    for (const CFileEntry& item : items) {
        if (Stopped())
            return false;
        // The entry is read from the disk again, so its kind and data are those of now. One that
        // has vanished since the pane was filled is passed over without making the result false.
        CFileEntry local;
        if (!local.FillFromLocal(LocalJoin(localFolder, item.m_strName)))
            continue;
        const int existing = present.FindNameExact(item.m_strName);
        const int kind = local.IsDirectory() ? CTransferConfirmation::CopyDirToHost
                                             : CTransferConfirmation::CopyFileToHost;
        const Prompter::Answer answer =
            existing >= 0 ? Confirm(kind, localFolder, &local, hostDir, &present[existing])
                          : Prompter::AnswerYes;
        if (answer == Prompter::AnswerCancel)
            return false;
        if (answer != Prompter::AnswerYes)
            continue;
        bool ok;
        if (local.IsDirectory())
            ok = UploadTree(hostDir, LocalJoin(localFolder, item.m_strName));
        else
            ok = EnterLocal(localFolder) && ChangeHostDir(hostDir, false) && Upload(local);
        all = all && ok;
    }
    return all;
}

bool ManualOperations::UploadTree(const std::string& hostDir, const std::string& localPath) {
    const std::string leaf = LastComponent(localPath, '/');
    if (!ChangeHostDir(hostDir, false))
        return false;
    // The folder is made only when it cannot be entered, so an existing one is added to. After
    // making it, it still has to be entered before the walk goes on.
    if (!ChangeHostDir(leaf, true) && !(MakeHostDir(leaf) && ChangeHostDir(leaf, true)))
        return false;
    CFileEntryList list;
    if (!EnterLocal(localPath) || !ListLocal(list))
        return false;
    const std::string hostHere = HostFolder();
    for (int i = 0; i < list.GetCount(); ++i) {
        const CFileEntry& entry = list[i];
        if (entry.m_nMark)
            continue; // a link the run leaves alone
        if (Stopped())
            return false;
        const bool ok =
            entry.IsDirectory()
                ? UploadTree(hostHere, LocalJoin(localPath, entry.m_strName))
                : EnterLocal(localPath) && ChangeHostDir(hostHere, false) && Upload(entry);
        if (!ok)
            return false;
    }
    // The entries read here are not used. The listing is made after the uploads and sub-folders
    // are done, and its failure makes the whole tree fail.
    CFileEntryList reread;
    return ChangeHostDir(hostHere, false) && m_session.ListFromHost(std::string(), reread) &&
           ChangeHostDir("..", true);
}

bool ManualOperations::DeleteHost(const std::string& hostDir, const std::vector<CFileEntry>& items,
                                  std::vector<std::string>& deleted) {
    m_session.m_bStop = 0;
    deleted.clear();
    // Goes from the last entry to the first and stops at the first failure. `deleted` grows only
    // after a success, so for a, b, c with b failing it holds just c, which lets the caller remove
    // exactly the rows that are gone.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        // Entered anew for each entry, because deleting a folder may leave the session somewhere
        // else.
        if (!ChangeHostDir(hostDir, true))
            return false;
        if (!(item->IsDirectory() ? DeleteHostDir(*item) : DeleteHostFile(*item)))
            return false;
        deleted.push_back(item->m_strName);
    }
    return true;
}

bool ManualOperations::DeleteLocal(const std::string& localFolder,
                                   const std::vector<CFileEntry>& items,
                                   std::vector<std::string>& deleted) {
    m_session.m_bStop = 0;
    deleted.clear();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        // Whether to delete a folder or a file is decided by what is on the disk now, not by the
        // pane's entry. An entry that can no longer be read is skipped and not reported in
        // `deleted`.
        CFileEntry entry;
        if (!EnterLocal(localFolder) ||
            !entry.FillFromLocal(LocalJoin(localFolder, item->m_strName)))
            continue;
        if (!(entry.IsDirectory() ? DeleteLocalDir(entry) : DeleteLocalFile(entry)))
            return false;
        deleted.push_back(item->m_strName);
    }
    return true;
}

bool ManualOperations::MakeHostDirIn(const std::string& hostDir, const std::string& name) {
    return ChangeHostDir(hostDir, true) && MakeHostDir(name);
}

// The pane's listing may be older than the host's folder, and most hosts replace a file of the
// new name without a word: the host is asked afresh.
bool ManualOperations::RenameHostIn(const std::string& hostDir, const std::string& name,
                                    const std::string& newName) {
    // The host folder must be entered first: NameTaken and RenameHost get bare names, which count
    // in the current folder.
    if (!ChangeHostDir(hostDir, true))
        return false;
    if (NameTaken(name, newName, true)) {
        Log("ERR>" + name + " をﾘﾈｰﾑできません。" + newName + " がﾎｽﾄにあります。");
        return false;
    }
    return RenameHost(name, newName);
}
