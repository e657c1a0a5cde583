#pragma once

#include "ftp/ftp_result.h"
#include "site/folder_follow_ups.h"
#include "site/local_replacement.h"
#include "site/sync_actions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PooledTransfers;
class SyncJob;
class VirtualFTPSite;

// The run's actions on a site: every operation goes through the session's host cache, writes
// its transfer log record and counts into the job's counters. Settings come from `rules` alone.
class ElementOperations : public SyncActions {
  public:
    // With more than one connection the files travel on a pool of sessions beside the main one.
    ElementOperations(SyncJob& job, const SyncRules& rules, int connections = 1);
    // Stops what is still on the way; Settle first to finish it.
    ~ElementOperations() override;

    // Waits until every file on the way has landed and been finished, and its folder given what
    // it is owed. False when one of them failed and failures end the run.
    bool Settle();

    // The run's local root: symbolic links are followed only to files inside it.
    void SetLocalRoot(const std::string& root);

    // False while a preview is inside a host folder it only plans to create.
    virtual bool HostSideExists() const { return true; }

    std::string LocalFolder() const override;
    std::string HostFolder() const override;
    bool ChangeLocalDir(const std::string& name) override;
    bool ChangeHostDir(const std::string& name, bool force) override;
    bool EnterHostDir(const std::string& name) override;
    bool HostCopyCutShort(const std::string& name) const override;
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
    void Log(const std::string& line) override;
    void CountEntry(const CFileEntry& entry) override;
    void CountHostDirCreated() override;

  protected:
    // The local path of `name` in the current local folder; empty, with a log line, when the
    // name could lead out of it (a host name with a separator, NUL, "." or "..").
    std::string LocalPathOf(const std::string& name);
    // `name` seen from the current local folder: ".." its parent, else one plain component.
    std::string ResolveLocalFolder(const std::string& name) const;
    // The transfer type of `name`: 1 ASCII, 2 binary. By the site's ASCII types unless a caller
    // with a transfer mode of its own says otherwise.
    virtual int TransferTypeOf(const std::string& name) const;
    // After a copy: the local file's times (unless that is prohibited) and its archive mark.
    void AdjustLocalFile(const std::string& path, std::int64_t hostTime);
    // What a local copy of a host file dated `hostTime` takes before it takes its name.
    LocalFinish FinishOf(std::int64_t hostTime) const;
    bool SkipsName(const std::string& name) const;
    // Temporary files that an ended run left are not part of the site: they are removed.
    bool IsLeftover(const CFileEntry& entry, bool hostSide) const;
    virtual void RemoveLeftover(const std::string& name, bool hostSide);
    void SetLocalFolder(const std::string& folder);
    void SetHostFolder(const std::string& folder);
    // The session's current folder, after a move, as the run's host folder.
    void FollowSessionFolder();

    SyncJob& m_job;
    VirtualFTPSite& m_session;
    const SyncRules& m_rules;
    std::string m_localRoot;
    // The run lock is the program's own file, whatever the exclusions say.
    std::string m_runLockName;

  private:
    // A file as its finish needs it, also once the walk has moved on.
    struct Sent {
        std::string name;   // on the receiving side
        std::string folder; // its record's: the local folder of an upload, the host's of a download
        std::string hostName; // for the session: the name in the current folder, or the full path
        std::string localPath;
        int type = 2;
        // The full host path, and an upload's local file as it was sent: size and modification
        // time in nanoseconds.
        std::string hostPath;
        std::pair<std::int64_t, std::int64_t> version{-1, 0};
    };
    // A transfer is the copy itself and its finish on the walk's thread: the transfer log
    // record and, after a good copy, permissions, counters and the local file's times.
    bool SendFile(const Sent& sent);
    bool FinishUpload(bool copied, const CFileEntry& local, const Sent& sent);
    bool FinishDownload(bool copied, const CFileEntry& host, const Sent& sent);
    bool HandUpload(const CFileEntry& local, Sent sent);
    bool HandDownload(const CFileEntry& host, Sent sent);
    void KeepEditedAfterSending(const std::string& hostPath, const std::string& localPath);
    // What the full host path `folder` is owed, given once the walk is done with its files.
    bool SettleFolder(const std::string& folder);
    bool FolderLanded(const std::string& folder);
    // The last-write time the host lists for `name` in the current host folder (or for a full
    // path).
    bool ListedHostTime(const std::string& name, std::int64_t& time);
    bool ListedTimeOf(const CFileEntryList& listing, const std::string& path,
                      const std::string& leaf, std::int64_t& time);
    bool DownloadInto(const CFileEntry& host, const Sent& sent);
    bool DeleteLocalEntry(const CFileEntry& entry);
    // Also notes the failure as the run's cause.
    void LogLocalFailure(const std::string& name);
    // Notes a failed session operation as the run's cause; true for success.
    bool Noted(const FtpResult& result);
    // On a host that lists by path, the extra sessions list the folders the walk is about to
    // enter, and the cache does not hold, while they have no file to move.
    bool ReadsAhead() const;
    // The current host folder's listing read ahead; false when there is none.
    bool ListHostAhead(CFileEntryList& found);
    // Logs why a folder being deleted stays; always true.
    bool KeepFolder(const std::string& name);

    int m_keptFolders = 0;
    FolderFollowUps m_owed;
    std::unique_ptr<PooledTransfers> m_transfers;
};

// What a deletion on the host passes over: hidden names and links.
bool IsLeftAloneOnHost(const CFileEntry& entry);

// True when a name from a listing may name a local file: not empty, not "." or "..", and
// without "/", "\" or NUL.
bool IsSafeLocalName(const std::string& name);
