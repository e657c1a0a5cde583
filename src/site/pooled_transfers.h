#pragma once

#include "site/transfer_pool.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SyncJob;
class VirtualFTPSite;

// The files of one run that travel on a transfer pool: started as the walk reaches them and
// finished on the walk's thread as they land, after the walk may have moved on. Keeps what the
// run needs besides: which files failed since the walk last heard, and which host folders still
// have files on the way. The pool opens at the first file and is lent to the job meanwhile (a
// forced end, the files in flight).
class PooledTransfers {
  public:
    // Runs on the walk's thread when the last file on the way from or to a host folder has
    // landed; false counts as a failed file.
    using FolderLanded = std::function<bool(const std::string& hostFolder)>;
    // `connections` counts the main session too.
    PooledTransfers(SyncJob& job, int connections, FolderLanded folderLanded);
    ~PooledTransfers();
    PooledTransfers(const PooledTransfers&) = delete;
    PooledTransfers& operator=(const PooledTransfers&) = delete;

    // Runs on the walk's thread when the file has landed; false: it failed as a run counts it.
    using Finish = std::function<bool(const FtpResult& copied, TransferPool::Late late)>;
    // Starts the file from or to `hostFolder`, unless a file has failed meanwhile and
    // `goOnAfterFailures` is not set. False when a file failed since the walk last heard.
    bool Hand(const PoolTransfer& transfer, const std::string& hostFolder, Finish finish,
              bool goOnAfterFailures);
    // Waits until every file has landed.
    void Wait();
    // Waits, then false when a file failed since the walk last heard.
    bool Settle();
    bool OnTheWay(const std::string& hostFolder) const { return m_onTheWay.count(hostFolder) > 0; }

    // Listings read ahead of the walk on the extra sessions (see TransferPool).
    void ReadAhead(const std::vector<std::string>& folders) { Pool().ReadAhead(folders); }
    bool TakeListing(const std::string& folder, CFileEntryList& listing) {
        return m_pool && m_pool->TakeListing(folder, listing);
    }
    void ForgetListings(const std::string& folder) {
        if (m_pool)
            m_pool->ForgetListings(folder);
    }

  private:
    // Opened at the first file or listing, and lent to the job.
    TransferPool& Pool();
    void Landed(const std::string& hostFolder);
    bool TakeFailures();

    SyncJob& m_job;
    VirtualFTPSite& m_session;
    const int m_connections;
    const FolderLanded m_folderLanded;
    std::unique_ptr<TransferPool> m_pool;
    int m_failed = 0;
    std::map<std::string, int> m_onTheWay;
};
