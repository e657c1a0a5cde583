#pragma once

#include "fake_tree.h"
#include "site/listing_read_ahead.h"
#include "site/sync_actions.h"

#include <set>
#include <string>
#include <vector>

// The comparison's actions on two trees in memory. Each change is made to the trees and written
// as a line of Actions(), with host paths for the host side and local paths for the local one:
//   "upload /a/b.htm"  "download /a/b.htm"  "mkdir host /a/c"  "mkdir local /a/c"
//   "delete host file /x"  "delete host dir /x"  "delete local file /x"  "delete local dir /x"
//   "rename host /A.htm -> /a.htm"  "rename local /A.htm -> /a.htm"
// A line named by Fail() is written with " failed" after it and changes nothing. Folder changes
// and listings are not written, but "cd local /a", "cd host /a", "list local /a" and
// "list host /a" can fail too. Listings keep the promises of the interface: no hidden names,
// links marked, the host folder's unreadable lines counted. LocalFolder() names no folder of
// this machine unless a disk folder is given: the comparison reads its exclusion files there.
inline constexpr char kNoDiskFolder[] = "memory:";

class FakeSyncActions : public SyncActions {
  public:
    FakeSyncActions(FakeTree& local, FakeTree& host, const SyncRules& rules,
                    std::string diskFolder = kNoDiskFolder);

    void Fail(const std::string& line) { m_failing.insert(line); }
    const std::vector<std::string>& Actions() const { return m_actions; }
    const std::vector<std::string>& LogLines() const { return m_log; }
    // The names of the entries counted, in order.
    const std::vector<std::string>& Counted() const { return m_counted; }
    int HostDirsCreated() const { return m_hostDirsCreated; }
    // The host folders the walk entered as listed ones, in order, and those of them that a
    // read-ahead fed by the walk's expectations would not have listed next.
    const std::vector<std::string>& EnteredHost() const { return m_enteredHost; }
    const std::vector<std::string>& EnteredOutOfTurn() const { return m_outOfTurn; }

    std::string LocalFolder() const override;
    std::string HostFolder() const override;
    bool ChangeLocalDir(const std::string& name) override;
    bool ChangeHostDir(const std::string& name, bool force) override;
    bool EnterHostDir(const std::string& name) override;
    bool HostCopyCutShort(const std::string&) const override { return false; }
    bool ListLocal(CFileEntryList& list) override;
    bool ListHost(CFileEntryList& list) override;
    void ExpectHostFolders(const std::vector<std::string>& names) override;

    bool Upload(const CFileEntry& local) override;
    bool Download(const CFileEntry& host) override;
    bool DeleteHostFile(const CFileEntry& host) override;
    bool DeleteHostDir(const CFileEntry& host) override;
    bool DeleteLocalFile(const CFileEntry& local) override;
    bool DeleteLocalDir(const CFileEntry& local) override;
    bool MakeHostDir(const std::string& name) override;
    bool MakeLocalDir(const std::string& name) override;
    bool RenameLocal(const std::string& name, const std::string& newName) override;
    bool RenameHost(const std::string& name, const std::string& newName) override;
    bool NameTaken(const std::string& name, const std::string& newName, bool hostSide) override;

    void Log(const std::string& line) override { m_log.push_back(line); }
    void CountEntry(const CFileEntry& entry) override { m_counted.push_back(entry.m_strName); }
    void CountHostDirCreated() override { ++m_hostDirsCreated; }

  private:
    // Writes the action line; false, with the line marked failed, when it is to fail.
    bool Attempt(const std::string& line);
    // False, with a log line, when a step that is not written is to fail.
    bool Allowed(const std::string& step);
    bool ChangeDir(std::string& current, const FakeTree& tree, const std::string& name,
                   const char* side);
    bool Delete(FakeTree& tree, const std::string& folder, const CFileEntry& entry,
                const char* what);
    bool MakeDir(FakeTree& tree, const std::string& folder, const std::string& name,
                 const char* side);
    bool Rename(FakeTree& tree, const std::string& folder, const std::string& name,
                const std::string& newName, const char* side);
    // Copies `name` of the tree `from` into `to` as `newName`, its time moved by `shift`.
    bool Copy(const FakeTree& from, const std::string& fromFolder, const std::string& name,
              FakeTree& to, const std::string& toFolder, const std::string& newName,
              std::int64_t shift);

    FakeTree& m_local;
    FakeTree& m_host;
    const SyncRules& m_rules;
    const std::string m_diskFolder;
    std::string m_localFolder, m_hostFolder; // "" the root
    std::set<std::string> m_failing;
    std::vector<std::string> m_actions, m_log, m_counted, m_enteredHost, m_outOfTurn;
    ListingReadAhead m_readAhead;
    int m_hostDirsCreated = 0;
};

// The text of a tree path in action lines: "/" and the path.
std::string ShownPath(const std::string& path);
