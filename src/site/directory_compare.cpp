/*
 * Brings a local folder and a host folder into line through SyncActions, one folder level at a
 * time. LocalReference and HostReference call themselves for subfolders, while BlackHole uploads
 * from a single folder. Each level fills fresh lists, applies the exclusions, walks the reference
 * side and offers leftovers of the other side for deletion. Marks on the entries link these steps:
 * a marked entry is excluded or already dealt with, and a walk over its list passes it by. The
 * actions hold the current folder of both sides, so a descent that succeeds ends with a change to
 * ".." on each. A false result runs straight up through all levels and leaves the folders where it
 * arose.
 */
#include "site/directory_compare.h"

#include "ftp/file_entry.h"
#include "ftp/prompter.h"
#include "platform/text_utils.h"
#include "site/exclusion_file.h"
#include "site/folder_scope.h"
#include "site/transfer_confirmation.h"

#include <algorithm>
#include <cstdio>
#include <fnmatch.h>

// A space (0x20) fails as well as control and double-byte characters, so "my page.htm" is rejected
// unless includeDoubleByteNames is set. An empty name passes.
bool PassesPlainNameTest(std::string_view name, bool includeDoubleByteNames) {
    if (includeDoubleByteNames)
        return true;
    for (unsigned char c : name)
        if (c <= 0x20 || c >= 0x80)
            return false;
    return true;
}

std::string CaseForm(const std::string& name, const SyncRules& rules) {
    if (!rules.caseConversion || MatchesTypeList(name, rules.caseExemptTypes))
        return name;
    // Any targetCase other than 0 means upper case.
    return rules.targetCase == 0 ? AsciiLower(name) : AsciiUpper(name);
}

bool NeedsCaseConversion(const std::string& name, const SyncRules& rules) {
    return CaseForm(name, rules) != name;
}

// The result gives only which file is newer; ComparePair turns it into a transfer and applies the
// rules that forbid one direction.
int CompareFiles(const CFileEntry& local, const CFileEntry& host, const SyncRules& rules,
                 std::time_t now, bool hostReference) {
    // In this mode the archive flag alone decides and times are ignored. The result is never -1,
    // so the host's file is never taken as newer.
    if (rules.changeDetection == 1)
        return local.IsArchive() ? 1 : 0;
    const std::int64_t listed = host.m_tLastWrite;
    // timeDifference is in seconds, host clock minus PC clock; subtracting it puts the host's time
    // on the PC's clock.
    const std::int64_t h = listed - rules.timeDifference;
    const std::int64_t l = local.m_tLastWrite;
    // The division drops the odd seconds, so 119 seconds count as 1 minute. With a timeTolerance
    // of 2 that pair is equal, while 120 seconds give 2 and are not. With a tolerance of 0 no pair
    // is equal here, not even one with identical times.
    const std::int64_t minutes = (l - h) / 60;
    if ((minutes < 0 ? -minutes : minutes) < rules.timeTolerance)
        return 0;
    if (l < h)
        return -1;
    // A listing that gives the date only (entries half a year old, or dated ahead of the host's
    // clock), on the local file's day: an old one is equal. Otherwise nothing shows the local
    // file newer, and where the host is the reference its copy comes down rather than an older
    // local copy going up over it.
    std::tm listedFields{};
    // The raw listed value is tested, not the shifted h: a date without a time shows as midnight
    // only before timeDifference is taken off.
    const std::time_t listedTime = std::time_t(listed);
    localtime_r(&listedTime, &listedFields);
    if (listedFields.tm_hour == 0 && listedFields.tm_min == 0 && listedFields.tm_sec == 0) {
        const std::int64_t onHostClock = l + rules.timeDifference;
        // The local time is at or after the listed one here, since l < h has returned, so the
        // quotient is 0 for the 24 hours from the listed midnight. A local file of 15:00 that day
        // gives 54000 / 86400 = 0; one from the next day gives 1 and counts as newer.
        if ((onHostClock - listed) / 86400 == 0) {
            // The age is in whole days, so a file must be at least 181 days old to be taken as
            // equal.
            if ((std::int64_t(now) + rules.timeDifference - onHostClock) / 86400 > 180)
                return 0;
            if (hostReference)
                return -1;
        }
    }
    return 1;
}

// Only meaningful once CompareFiles has returned 0. It tells that the files differ, not which one
// was edited; ComparePair settles that by the reference side.
bool SizesTellAnEdit(const CFileEntry& local, const CFileEntry& host, const SyncRules& rules) {
    return rules.changeDetection == 0 && local.m_nSize != host.m_nSize &&
           !MatchesTypeList(local.m_strName, rules.asciiTypes);
}

CDirectoryCompare::CDirectoryCompare(const SyncRules& rules, SyncActions& actions,
                                     CTransferConfirmation& confirmation, Prompter* prompter,
                                     const std::atomic<int>& stop)
    : m_rules(rules), m_actions(actions), m_confirmation(confirmation), m_prompter(prompter),
      m_stop(stop) {}

bool CDirectoryCompare::Covered() const {
    return !m_scope || m_scope->Covers(m_path);
}

namespace {

std::string Below(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

bool CDirectoryCompare::Leads(const std::string& name) const {
    return !m_scope || m_scope->Leads(Below(m_path, name));
}

// A side that is not listed stays empty, so everything on the other side looks new. That is how
// the contents of a folder just created are copied without listing it.
bool CDirectoryCompare::ListSides(CFileEntryList& local, bool listLocal, CFileEntryList& host,
                                  bool listHost) {
    if ((listLocal && !m_actions.ListLocal(local)) || (listHost && !m_actions.ListHost(host)))
        return false;
    ApplyExclusions(local, host);
    return true;
}

namespace {

// The same spelling first: beside it, a name of another case is a file of its own.
int PairIn(const CFileEntryList& other, const std::string& name) {
    const int exact = other.FindNameExact(name);
    return exact >= 0 ? exact : other.FindName(name);
}

} // namespace

// The host folders the reference pass goes into, in its order, so that their listings can be
// read ahead: not those it deletes (listed anew then) or makes.
void CDirectoryCompare::ExpectHostFolders(const CFileEntryList& local, const CFileEntryList& host,
                                          bool hostReference) {
    // The conditions repeat those of ReferencePass and must change with them, or listings are read
    // ahead for folders the pass never enters. It relies on the marks set by ApplyExclusions.
    const CFileEntryList& reference = hostReference ? host : local;
    const CFileEntryList& other = hostReference ? local : host;
    std::vector<std::string> folders;
    for (int i = 0; i < reference.GetCount(); ++i) {
        const std::string& name = reference[i].m_strName;
        if (!reference[i].IsDirectory() || reference.GetMark(i) || !Leads(name) ||
            !PassesPlainNameTest(name, m_rules.includeDoubleByteNames))
            continue;
        const int j = PairIn(other, name);
        // A paired name counts only if the partner is a folder too. Without a partner, only a host
        // folder about to be copied down gets listed; a new local folder is made on the host and
        // entered without a listing.
        if (j >= 0 ? other[j].IsDirectory() : hostReference && !m_rules.noCopyToLocal)
            folders.push_back(hostReference ? name : other[j].m_strName);
    }
    if (!folders.empty())
        m_actions.ExpectHostFolders(folders);
}

namespace {

bool MatchesAnyPattern(const std::string& name, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        // No flag treats a leading dot specially and case is ignored, so "*.bak" matches
        // "INDEX.BAK" and also ".bak".
        return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    });
}

} // namespace

// A name lost in an unreadable line would look absent from the host, and with the host as
// reference its local file would be deleted. Each call on such a listing adds the folder to
// m_incompleteFolders, so call it once per folder.
bool CDirectoryCompare::MayDeleteIn(const CFileEntryList& host) {
    if (host.UnreadableLines() == 0)
        return true;
    m_incompleteFolders.push_back(m_actions.HostFolder());
    return false;
}

// Excluded entries are handled in two ways. Those matching the rules' names or patterns are
// removed from both lists; links, the exclusion file and the names it holds stay listed but
// marked. Either way they are neither copied nor deleted.
void CDirectoryCompare::ApplyExclusions(CFileEntryList& local, CFileEntryList& host) {
    // What one listing marked (links) is left alone on the other side too.
    for (auto [from, to] : {std::pair{&local, &host}, std::pair{&host, &local}})
        for (int i = 0; i < from->GetCount(); ++i)
            if (from->GetMark(i))
                if (const int j = to->FindName((*from)[i].m_strName); j >= 0)
                    to->SetMark(j);
    for (CFileEntryList* list : {&local, &host}) {
        if (const int i = list->FindNameNoCase(m_rules.exclusionFileName); i >= 0)
            list->SetMark(i);
        // Runs backwards because RemoveAt moves the later entries down; going forwards would step
        // over the one after each removal.
        for (int i = list->GetCount() - 1; i >= 0; --i)
            if (MatchesTypeList((*list)[i].m_strName, m_rules.excludedNames) ||
                MatchesAnyPattern((*list)[i].m_strName, m_rules.excludePatterns))
                list->RemoveAt(i);
    }
    // The exclusion file is read from the local folder only, yet its names are marked on both
    // sides, so a host file named there is also kept from deletion.
    const auto names = ReadExclusionFile(m_actions.LocalFolder(), m_rules.exclusionFileName,
                                         m_rules.fullTraversal);
    for (const std::string& name : names)
        for (CFileEntryList* list : {&local, &host})
            if (const int i = list->FindName(name); i >= 0)
                list->SetMark(i);
}

CDirectoryCompare::Decision CDirectoryCompare::Ask(int kind, const CFileEntry* local,
                                                   const CFileEntry* host) {
    // A null entry means that side has no such file or folder. SetInfo has to come before Ask,
    // which puts the question about what was set.
    m_confirmation.SetInfo(kind, m_actions.LocalFolder(), local, m_actions.HostFolder(), host);
    switch (m_confirmation.Ask(m_prompter)) {
    case Prompter::AnswerYes:
        return Decision::Do;
    case Prompter::AnswerCancel:
        return Decision::Abort;
    // Any answer other than Yes and Cancel leaves this entry alone and lets the comparison go on.
    default:
        return Decision::Skip;
    }
}

CDirectoryCompare::Take CDirectoryCompare::RenameToCaseForm(CFileEntryList& list, int index,
                                                            bool hostSide) {
    CFileEntry& entry = list[index];
    if (!NeedsCaseConversion(entry.m_strName, m_rules))
        return Take::Go;
    const std::string target = CaseForm(entry.m_strName, m_rules);
    // Side by side, A.htm and a.htm are two files: the rename would destroy one of them.
    if (m_actions.NameTaken(entry.m_strName, target, hostSide)) {
        m_actions.Log("ERR>" + entry.m_strName + " を " + target +
                      " にﾘﾈｰﾑすると同じ名前のﾌｧｲﾙを上書きするので、両方そのままにします。");
        return Take::Skip;
    }
    const bool ok = hostSide ? m_actions.RenameHost(entry.m_strName, target)
                             : m_actions.RenameLocal(entry.m_strName, target);
    if (!ok)
        return Take::Stop;
    // The list must take the new name, because the callers pair, compare and transfer by the name
    // they read from it afterwards.
    entry.m_strName = target;
    return Take::Go;
}

// A skipped file returns true so that the walk goes on; only an abort, or a failed upload without
// ignoreTransferErrors, ends it.
bool CDirectoryCompare::OfferUpload(const CFileEntry& local, const CFileEntry* host) {
    const Decision decision = Ask(CTransferConfirmation::CopyFileToHost, &local, host);
    if (decision != Decision::Do)
        return decision == Decision::Skip;
    return m_actions.Upload(local) || m_rules.ignoreTransferErrors;
}

bool CDirectoryCompare::OfferDownload(const CFileEntry* local, const CFileEntry& host) {
    const Decision decision = Ask(CTransferConfirmation::CopyFileToLocal, local, &host);
    if (decision != Decision::Do)
        return decision == Decision::Skip;
    return m_actions.Download(host) || m_rules.ignoreTransferErrors;
}

bool CDirectoryCompare::OfferDeletion(const CFileEntry& entry, bool hostSide) {
    const bool isDir = entry.IsDirectory();
    // Forbidden deletions return before the question, so the user is not asked about something
    // that would not be done.
    if (isDir ? m_rules.noDeleteDirs : m_rules.noDeleteFiles)
        return true;
    const int kind = hostSide ? (isDir ? CTransferConfirmation::DeleteHostDir
                                       : CTransferConfirmation::DeleteHostFile)
                              : (isDir ? CTransferConfirmation::DeleteLocalDir
                                       : CTransferConfirmation::DeleteLocalFile);
    const Decision decision = hostSide ? Ask(kind, nullptr, &entry) : Ask(kind, &entry, nullptr);
    if (decision != Decision::Do)
        return decision == Decision::Skip;
    // Unlike a failed transfer, a failed deletion ends the comparison even with
    // ignoreTransferErrors.
    if (hostSide)
        return isDir ? m_actions.DeleteHostDir(entry) : m_actions.DeleteHostFile(entry);
    return isDir ? m_actions.DeleteLocalDir(entry) : m_actions.DeleteLocalFile(entry);
}

// True ends the comparison: replacing a file by a folder, or the reverse, would mean deleting one
// of them first.
bool CDirectoryCompare::KindMismatch(const CFileEntry& local, const CFileEntry& host) {
    if (local.IsDirectory() == host.IsDirectory())
        return false;
    // No message box, but the log says why the run ended.
    m_actions.Log("ERR>" + host.m_strName + " はﾛｰｶﾙとﾎｽﾄでﾌｧｲﾙとﾃﾞｨﾚｸﾄﾘが食い違っています。");
    return true;
}

bool CDirectoryCompare::EnterBoth(const CFileEntry& local, const CFileEntry& host,
                                  bool hostReference) {
    // A subfolder the scope does not lead to is counted but not entered.
    if (!Leads(local.m_strName)) {
        m_actions.CountEntry(host);
        return true;
    }
    if (!m_actions.EnterHostDir(host.m_strName))
        return false;
    m_actions.CountEntry(host);
    if (!m_actions.ChangeLocalDir(local.m_strName))
        return false;
    // m_path is put back whatever the result, but the actual folders go back up only after
    // success, so after a failure they still show where it happened.
    const std::string parent = m_path;
    m_path = Below(m_path, local.m_strName);
    const bool ok = hostReference ? HostReference(true, true) : LocalReference(true, true);
    m_path = parent;
    return ok && m_actions.ChangeHostDir("..", false) && m_actions.ChangeLocalDir("..");
}

bool CDirectoryCompare::LocalReference(bool listLocal, bool listHost) {
    if (Stopped())
        return false;
    CFileEntryList local(m_rules.caseConversion), host(m_rules.caseConversion);
    if (!ListSides(local, listLocal, host, listHost))
        return false;
    ExpectHostFolders(local, host, false);
    // A folder only walked through on the way to the scope deletes nothing anyway: its
    // listing's unreadable lines do not fail the pass.
    if (!Covered())
        return ReferencePass(local, host, false);
    // Asked before either pass, so an incomplete folder is noted even if a pass then fails.
    const bool mayDelete = MayDeleteIn(host);
    // With delHostFirst the host's entries carry no pair marks yet; what protects a host file
    // there is that DeletionPass looks its name up in the local list itself.
    if (m_rules.delHostFirst)
        return DeletionPass(local, host, mayDelete) && ReferencePass(local, host, false);
    return ReferencePass(local, host, false) && DeletionPass(local, host, mayDelete);
}

CDirectoryCompare::Take CDirectoryCompare::TakeReferenceEntry(CFileEntryList& list, int i,
                                                              bool hostSide) {
    if (list.GetMark(i))
        return Take::Skip;
    if (Stopped())
        return Take::Stop;
    // Marked before the name test, so a name that fails it counts as dealt with and is not taken
    // up again by a later walk of this list.
    list.SetMark(i);
    if (!PassesPlainNameTest(list[i].m_strName, m_rules.includeDoubleByteNames))
        return Take::Skip;
    return RenameToCaseForm(list, i, hostSide);
}

bool CDirectoryCompare::ReferencePass(CFileEntryList& local, CFileEntryList& host,
                                      bool hostReference) {
    CFileEntryList& reference = hostReference ? host : local;
    CFileEntryList& other = hostReference ? local : host;
    const bool covered = Covered();
    for (int i = 0; i < reference.GetCount(); ++i) {
        // Outside the scope, files and folders that lead nowhere are left out before they are
        // taken, so they are not even renamed.
        if (!covered && !(reference[i].IsDirectory() && Leads(reference[i].m_strName)))
            continue;
        const Take take = TakeReferenceEntry(reference, i, hostReference);
        if (take == Take::Skip)
            continue;
        if (take == Take::Stop)
            return false;
        // Copied after TakeReferenceEntry, so it carries the name as renamed, and PairIn searches
        // the other side for that spelling.
        const CFileEntry entry = reference[i];
        const int j = PairIn(other, entry.m_strName);
        if (j < 0) {
            if (!CopyNewEntry(entry, hostReference))
                return false;
            continue;
        }
        // The partner is marked before its rename is tried, so it is kept out of the later
        // deletion walk even when the rename is skipped.
        other.SetMark(j);
        const Take renamed = RenameToCaseForm(other, j, !hostReference);
        if (renamed == Take::Stop)
            return false;
        if (renamed == Take::Skip)
            continue;
        const CFileEntry& localEntry = hostReference ? local[j] : entry;
        const CFileEntry& hostEntry = hostReference ? entry : host[j];
        if (!ComparePair(localEntry, hostEntry, hostReference))
            return false;
    }
    return true;
}

bool CDirectoryCompare::CopyNewEntry(const CFileEntry& entry, bool fromHost) {
    // A forbidden copy counts as success: the new entry is passed over without a question and the
    // walk goes on.
    if (fromHost)
        return m_rules.noCopyToLocal || CopyNewHostEntry(entry);
    return m_rules.noCopyToHost || CopyNewLocalEntry(entry);
}

bool CDirectoryCompare::CopyNewLocalEntry(const CFileEntry& entry) {
    if (!entry.IsDirectory())
        return OfferUpload(entry, nullptr);
    const Decision decision = Ask(CTransferConfirmation::CopyDirToHost, &entry, nullptr);
    if (decision != Decision::Do)
        return decision == Decision::Skip;
    const std::string hostName = CaseForm(entry.m_strName, m_rules);
    if (!m_actions.ChangeLocalDir(entry.m_strName) || !m_actions.MakeHostDir(hostName))
        return false;
    m_actions.CountEntry(entry);
    m_actions.CountHostDirCreated();
    // Inside a covered folder all of the new one is copied; from outside the scope the walk
    // goes on down to the folders the scope names.
    const std::string parent = m_path;
    if (!Covered())
        m_path = Below(m_path, entry.m_strName);
    // The new host folder is not listed. Its empty list makes each local entry a new one, and
    // leaves nothing to delete.
    const bool ok = m_actions.EnterHostDir(hostName) && LocalReference(true, false) &&
                    m_actions.ChangeHostDir("..", false) && m_actions.ChangeLocalDir("..");
    m_path = parent;
    return ok;
}

bool CDirectoryCompare::ComparePair(const CFileEntry& entry, const CFileEntry& hostEntry,
                                    bool hostReference) {
    if (entry.IsDirectory() && hostEntry.IsDirectory())
        return EnterBoth(entry, hostEntry, hostReference);
    if (KindMismatch(entry, hostEntry))
        return false;
    // What a killed run left in place of the host's file goes again, whatever its time says.
    if (m_actions.HostCopyCutShort(hostEntry.m_strName) && !m_rules.noCopyToHost)
        return OfferUpload(entry, &hostEntry);
    // The newer file wins whichever side is the reference: with the PC as reference, a newer host
    // file is still offered for download unless noCopyToLocal is set.
    int order = CompareFiles(entry, hostEntry, m_rules, std::time(nullptr), hostReference);
    // A file saved again within the time tolerance of its last upload is still newer.
    if (order == 0 && !hostReference && m_scope && m_scope->Written(m_path, entry.m_strName))
        order = 1;
    // Equal times with different sizes go the reference's way. With a tolerance of 2 minutes,
    // files 1 minute apart of 1200 and 1180 bytes are uploaded when the PC is the reference and
    // downloaded when the host is.
    if (order == 0 && SizesTellAnEdit(entry, hostEntry, m_rules))
        order = hostReference ? -1 : 1;
    if (order < 0 && !m_rules.noCopyToLocal)
        return OfferDownload(&entry, hostEntry);
    if (order > 0 && !m_rules.noCopyToHost)
        return OfferUpload(entry, &hostEntry);
    // Reached when the files are equal, and also when the direction needed is forbidden; both are
    // counted as compared.
    m_actions.CountEntry(hostReference ? hostEntry : entry);
    return true;
}

bool CDirectoryCompare::DeletionPass(CFileEntryList& local, CFileEntryList& host, bool mayDelete) {
    for (int i = 0; i < host.GetCount(); ++i) {
        if (host.GetMark(i))
            continue;
        if (Stopped())
            return false;
        host.SetMark(i);
        const CFileEntry entry = host[i];
        // Names that fail the test were not copied by ReferencePass either, so a missing local
        // partner proves nothing: they are counted and kept.
        if (!PassesPlainNameTest(entry.m_strName, m_rules.includeDoubleByteNames)) {
            m_actions.CountEntry(entry);
            continue;
        }
        if (mayDelete && local.FindName(entry.m_strName) < 0 && !OfferDeletion(entry, true))
            return false;
    }
    return true;
}

bool CDirectoryCompare::HostReference(bool listLocal, bool listHost) {
    if (Stopped())
        return false;
    CFileEntryList local(m_rules.caseConversion), host(m_rules.caseConversion);
    if (!ListSides(local, listLocal, host, listHost))
        return false;
    ExpectHostFolders(local, host, true);
    // The order matters: ReferencePass marks the local partners, and LocalPass takes what is still
    // unmarked for leftovers.
    return ReferencePass(local, host, true) && LocalPass(local, host, MayDeleteIn(host));
}

bool CDirectoryCompare::CopyNewHostEntry(const CFileEntry& entry) {
    if (!entry.IsDirectory())
        return OfferDownload(nullptr, entry);
    const Decision decision = Ask(CTransferConfirmation::CopyDirToLocal, nullptr, &entry);
    if (decision != Decision::Do)
        return decision == Decision::Skip;
    const std::string localName = CaseForm(entry.m_strName, m_rules);
    // The host folder is entered first, so no local folder is made for one that cannot be opened.
    if (!m_actions.EnterHostDir(entry.m_strName) || !m_actions.MakeLocalDir(localName) ||
        !m_actions.ChangeLocalDir(localName))
        return false;
    m_actions.CountEntry(entry);
    return HostReference(false, true) && m_actions.ChangeHostDir("..", false) &&
           m_actions.ChangeLocalDir("..");
}

bool CDirectoryCompare::LocalPass(CFileEntryList& local, CFileEntryList& host, bool mayDelete) {
    for (int i = 0; i < local.GetCount(); ++i) {
        if (local.GetMark(i))
            continue;
        if (Stopped())
            return false;
        local.SetMark(i);
        const CFileEntry entry = local[i];
        const int j = host.FindName(entry.m_strName);
        if (!PassesPlainNameTest(entry.m_strName, m_rules.includeDoubleByteNames))
            continue;
        // Unmarked, yet present on the host: the host entry was passed over before pairing. If
        // both sides hold A.HTM and a.htm and names go to lower case, the host's A.HTM cannot be
        // renamed and is skipped, so the local A.HTM arrives here. It is reported and kept.
        if (j >= 0) {
            ShowConflict(host[j].m_strName);
            continue;
        }
        if (mayDelete && !OfferDeletion(entry, false))
            return false;
    }
    return true;
}

void CDirectoryCompare::ShowConflict(const std::string& hostName) {
    if (m_prompter)
        m_prompter->Message("host上の " + m_actions.HostFolder() + " に\n同じ名前 " + hostName +
                                " があり矛盾しています",
                            Prompter::Information, Prompter::Ok);
}

// The host list stays empty and only lets ListSides apply the exclusions to the local one. With no
// host times to compare, the archive flag alone picks the files to upload.
bool CDirectoryCompare::BlackHole() {
    if (Stopped())
        return false;
    CFileEntryList local(m_rules.caseConversion), host(m_rules.caseConversion);
    if (!ListSides(local, true, host, false))
        return false;
    for (int i = 0; i < local.GetCount(); ++i) {
        const Take take = TakeReferenceEntry(local, i, false);
        if (take == Take::Skip)
            continue;
        if (take == Take::Stop)
            return false;
        const CFileEntry entry = local[i];
        if (entry.IsDirectory()) {
            // Folders are not entered; each one needs a Yes for the run to go on.
            if (!AcceptSkippedDirectory())
                return false;
        } else if (!entry.IsArchive() || m_rules.noCopyToHost) {
            m_actions.CountEntry(entry);
        } else {
            const Decision decision = Ask(CTransferConfirmation::CopyFileToHost, &entry, nullptr);
            if (decision == Decision::Abort ||
                (decision == Decision::Do && !m_actions.Upload(entry)))
                return false;
        }
    }
    return true;
}

bool CDirectoryCompare::AcceptSkippedDirectory() {
    // With nobody to ask, a folder ends the run instead of being silently left out.
    if (!m_prompter)
        return false;
    return m_prompter->Message("ローカルPC側にディレクトリが含まれています。\nディレクトリの転送は"
                               "許可されていません。\n無視しで続行しますか？",
                               Prompter::Question, Prompter::YesNo) == Prompter::AnswerYes;
}
