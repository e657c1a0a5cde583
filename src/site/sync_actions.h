#pragma once

#include "site/sync_rules.h"

#include <string>
#include <vector>

class CFileEntry;
class CFileEntryList;

// What the comparison does to the two sides: moving between folders, listing them and the
// element operations. The run does them; a preview records them instead. Names are relative to
// the current folders; each operation returns false on failure (after logging why).
class SyncActions {
  public:
    virtual ~SyncActions() = default;

    virtual std::string LocalFolder() const = 0;
    virtual std::string HostFolder() const = 0;
    virtual bool ChangeLocalDir(const std::string& name) = 0;
    virtual bool ChangeHostDir(const std::string& name, bool force) = 0;
    // Into a host folder of the current one that the walk has just listed or made; the host
    // may be left unasked where the folder's own listing will tell whether it is there.
    virtual bool EnterHostDir(const std::string& name) = 0;
    // The host file `name` here is what a killed run was writing in place: a part, not a
    // newer copy.
    virtual bool HostCopyCutShort(const std::string& name) const = 0;
    // The folder's entries without "." and ".." and hidden names, sorted, with the entries that
    // must be left alone on both sides marked (local links to folders or out of the local root,
    // host links). The host list keeps its count of unreadable lines. The list's case rule is
    // the caller's.
    virtual bool ListLocal(CFileEntryList& list) = 0;
    virtual bool ListHost(CFileEntryList& list) = 0;
    // The walk will enter these host folders of the current one, the first of them first.
    virtual void ExpectHostFolders(const std::vector<std::string>& names) = 0;

    // Each counts the entry once its copy has succeeded. A copy may still be on the way when
    // they return; its failure is then reported by a later operation.
    virtual bool Upload(const CFileEntry& local) = 0;
    virtual bool Download(const CFileEntry& host) = 0;
    virtual bool DeleteHostFile(const CFileEntry& host) = 0;
    virtual bool DeleteHostDir(const CFileEntry& host) = 0;
    virtual bool DeleteLocalFile(const CFileEntry& local) = 0;
    virtual bool DeleteLocalDir(const CFileEntry& local) = 0;
    virtual bool MakeHostDir(const std::string& name) = 0;
    virtual bool MakeLocalDir(const std::string& name) = 0;
    virtual bool RenameLocal(const std::string& name, const std::string& newName) = 0;
    virtual bool RenameHost(const std::string& name, const std::string& newName) = 0;
    // Whether another file than `name` already has the name `newName` on that side (a case
    // rename must not replace it). True when the side cannot tell.
    virtual bool NameTaken(const std::string& name, const std::string& newName, bool hostSide) = 0;

    // A line of the FTP command log.
    virtual void Log(const std::string& line) = 0;

    // Counts an entry into the used volume and the processed files or directories.
    virtual void CountEntry(const CFileEntry& entry) = 0;
    virtual void CountHostDirCreated() = 0;
};
