/*
 * Keeps a count of files on the way per host folder and one count of failures. Hand raises the
 * folder's count before submitting; the landing callback runs the file's finish, then lowers it.
 * Hand and Settle report the failures.
 */
#include "site/pooled_transfers.h"

#include "site/sync_job.h"
#include "site/virtual_ftp_site.h"

PooledTransfers::PooledTransfers(SyncJob& job, int connections, FolderLanded folderLanded)
    : m_job(job), m_session(job.Session()), m_connections(connections),
      m_folderLanded(std::move(folderLanded)) {}

PooledTransfers::~PooledTransfers() {
    // The job gives up its pointer here, before the member's own destruction frees the pool.
    if (m_pool)
        m_job.LendPool(nullptr);
}

bool PooledTransfers::Hand(const PoolTransfer& transfer, const std::string& hostFolder,
                           Finish finish, bool goOnAfterFailures) {
    // A failure ends the walk where it is heard of, before the next file starts.
    Pool().Collect();
    if (m_failed > 0 && !goOnAfterFailures)
        return TakeFailures();
    ++m_onTheWay[hostFolder];
    m_pool->Submit(transfer, [this, hostFolder, finish = std::move(finish)](
                                 const FtpResult& copied, TransferPool::Late late) {
        if (!finish(copied, late))
            ++m_failed;
        Landed(hostFolder);
    });
    return TakeFailures();
}

TransferPool& PooledTransfers::Pool() {
    if (!m_pool) {
        m_pool = std::make_unique<TransferPool>(m_session, m_connections - 1);
        m_job.LendPool(m_pool.get());
    }
    return *m_pool;
}

void PooledTransfers::Wait() {
    if (m_pool)
        m_pool->Drain();
}

bool PooledTransfers::Settle() {
    Wait();
    return TakeFailures();
}

void PooledTransfers::Landed(const std::string& hostFolder) {
    const auto folder = m_onTheWay.find(hostFolder);
    if (folder == m_onTheWay.end() || --folder->second > 0)
        return;
    // Erased before the callback runs, so OnTheWay already answers false for this folder inside
    // it.
    m_onTheWay.erase(folder);
    if (!m_folderLanded(hostFolder))
        ++m_failed;
}

bool PooledTransfers::TakeFailures() {
    // Reading clears the count: three failures give one false, and the next call true unless
    // another file fails.
    const bool none = m_failed == 0;
    m_failed = 0;
    return none;
}
