#pragma once

#include "site/sync_actions.h"

#include <atomic>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class CFileEntry;
class CFileEntryList;
class CTransferConfirmation;
class FolderScope;
class Prompter;

// A name passes unless it holds a byte at or below 0x20 or at or above 0x80; every name passes
// when double-byte names are included.
bool PassesPlainNameTest(std::string_view name, bool includeDoubleByteNames);

// The name in the target case when case conversion is on and its type is not case-exempt,
// otherwise the name itself (an exempt name such as Main.class keeps its case on both sides).
std::string CaseForm(const std::string& name, const SyncRules& rules);
bool NeedsCaseConversion(const std::string& name, const SyncRules& rules);

// -1 the host's file is newer, 0 equal, 1 the local file is newer. `now` is the PC's time.
// With `hostReference` a host date without its time of day on the local file's day takes the
// host's file as newer: nothing shows that the local one is.
int CompareFiles(const CFileEntry& local, const CFileEntry& host, const SyncRules& rules,
                 std::time_t now, bool hostReference = false);
// Times that compare equal hide an edit made within the tolerance of the last transfer; the
// size still shows it. ASCII files are left out: their sizes differ with the line ends.
bool SizesTellAnEdit(const CFileEntry& local, const CFileEntry& host, const SyncRules& rules);

// Folder by folder from the current folders: lists both sides, leaves out what is excluded,
// pairs entries by name and calls the actions, asking the transfer confirmation first. Each
// comparison is true when it reached the end and false when it stopped or failed (the folders
// are then left where that happened).
class CDirectoryCompare {
  public:
    CDirectoryCompare(const SyncRules& rules, SyncActions& actions,
                      CTransferConfirmation& confirmation, Prompter* prompter,
                      const std::atomic<int>& stop);

    // Limits the local-reference comparison to the scope's folders (paths from the current
    // local folder): outside them only folders on the way down are entered, and a file the scope
    // names as written counts as newer than its host copy even within the time tolerance.
    // None: everything.
    void LimitTo(const FolderScope* scope) { m_scope = scope; }

    // The host follows the PC.
    bool LocalReference(bool listLocal, bool listHost);
    // The PC follows the host.
    bool HostReference(bool listLocal, bool listHost);
    // Upload only, the host never listed.
    bool BlackHole();

    // The host folders whose listing had lines that could not be read: nothing was deleted in
    // them, and the run that compared them has not succeeded.
    const std::vector<std::string>& IncompleteFolders() const { return m_incompleteFolders; }

  private:
    enum class Decision { Do, Skip, Abort };

    bool Stopped() const { return m_stop.load() != 0; }
    // The current folder's entries are compared.
    bool Covered() const;
    // The folder `name` in the current folder is to be entered.
    bool Leads(const std::string& name) const;
    bool ListSides(CFileEntryList& local, bool listLocal, CFileEntryList& host, bool listHost);
    void ExpectHostFolders(const CFileEntryList& local, const CFileEntryList& host,
                           bool hostReference);
    // False, with the folder noted, when the host listing may lack names.
    bool MayDeleteIn(const CFileEntryList& host);
    void ApplyExclusions(CFileEntryList& local, CFileEntryList& host);
    Decision Ask(int kind, const CFileEntry* local, const CFileEntry* host);
    // Each is false when the comparison must end.
    bool OfferUpload(const CFileEntry& local, const CFileEntry* host);
    bool OfferDownload(const CFileEntry* local, const CFileEntry& host);
    bool OfferDeletion(const CFileEntry& entry, bool hostSide);
    bool KindMismatch(const CFileEntry& local, const CFileEntry& host);
    void ShowConflict(const std::string& hostName);
    bool AcceptSkippedDirectory();

    // The next unmarked entry of a reference list: marked, checked and renamed to its case form
    // (Go), passed over (Skip), or the end of the comparison (Stop).
    enum class Take { Go, Skip, Stop };
    Take TakeReferenceEntry(CFileEntryList& list, int i, bool hostSide);
    // Go when renamed or no rename is needed; Skip when another entry holds the target name
    // (both stay as they are); Stop when the rename failed.
    Take RenameToCaseForm(CFileEntryList& list, int index, bool hostSide);
    // Walks the reference side's list: copies what the other side lacks and compares pairs.
    bool ReferencePass(CFileEntryList& local, CFileEntryList& host, bool hostReference);
    bool CopyNewEntry(const CFileEntry& entry, bool fromHost);
    bool CopyNewLocalEntry(const CFileEntry& entry);
    bool ComparePair(const CFileEntry& entry, const CFileEntry& hostEntry, bool hostReference);
    bool DeletionPass(CFileEntryList& local, CFileEntryList& host, bool mayDelete);
    bool CopyNewHostEntry(const CFileEntry& entry);
    bool LocalPass(CFileEntryList& local, CFileEntryList& host, bool mayDelete);
    bool EnterBoth(const CFileEntry& local, const CFileEntry& host, bool hostReference);

    const SyncRules& m_rules;
    SyncActions& m_actions;
    CTransferConfirmation& m_confirmation;
    Prompter* m_prompter;
    const std::atomic<int>& m_stop;
    std::vector<std::string> m_incompleteFolders;
    const FolderScope* m_scope = nullptr;
    // The current folder of pairs entered, from where the comparison began. A new folder's
    // copy keeps its parent's path, so all of it is copied, unless the parent lies outside a
    // watch's scope: then the copy takes its own path and only the scope is copied.
    std::string m_path;
};
