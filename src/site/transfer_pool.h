#pragma once

#include "ftp/ftp_result.h"
#include "site/listing_read_ahead.h"
#include "site/local_replacement.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CFtp;

// One file for the pool to move: the local file up to the host path, or the host file down
// over the local path (with the size its listing gave). Both paths are absolute.
struct PoolTransfer {
    enum Direction { Up, Down };
    Direction direction = Up;
    std::string hostPath;
    std::string localPath;
    std::int64_t expectedSize = -1;
    std::int32_t transferType = 2; // 1 ASCII, 2 binary
    LocalFinish finish = {};       // what a download takes before its name
};

// Moves a run's files over extra connections beside its main session, so that several files
// travel at once. The extra sessions log on as the main one did, when the first file comes, and
// stay for the run; one the host refuses is done without. Each file goes the safe way of its
// session (a temporary name, renamed only when whole), on the next free extra connection (each
// holds one file waiting at most), or on the main session on the calling thread when they all
// have one waiting. Everything else stays with the
// thread that hands the files in: each file's finish and the extra sessions' log lines (marked
// with the connection's number) come out there, in Submit, Collect and Drain, never on a
// worker.
class TransferPool {
  public:
    // How long ago a file landed when its finish runs.
    using Late = std::chrono::steady_clock::duration;
    // Runs on the handing-in thread once the file has landed or failed, `late` after it did.
    using Finish = std::function<void(const FtpResult& copied, Late late)>;

    // `main` is logged on and outlives the pool; `extraConnections` may be 0.
    TransferPool(CFtp& main, int extraConnections);
    // Stops what is still in flight (nothing partial stays) and logs the extra sessions off;
    // finishes not collected by then do not run.
    ~TransferPool();
    TransferPool(const TransferPool&) = delete;
    TransferPool& operator=(const TransferPool&) = delete;

    // Collects, then starts the file. Once aborted, files are no longer started.
    void Submit(const PoolTransfer& transfer, Finish finish);
    // Runs the finishes (and logs the lines) of what has ended; never waits.
    void Collect();
    // Waits until every file handed out has ended, collecting as they end. A stop requested
    // meanwhile asks once, as a single transfer does, whether to stop the files now.
    void Drain();
    // Ends every file in flight at its next block, as if the person had answered "stop now";
    // any thread may call it.
    void Abort();

    // Lists these host folders (full paths) on extra sessions that have no file to move, the
    // first of them first, so that the walk finds their listings read when it gets there.
    void ReadAhead(const std::vector<std::string>& folders);
    // The listing of `folder` that was read ahead, waiting for it while it is being read; false
    // when there is none (the caller lists the folder itself, and reports what fails).
    bool TakeListing(const std::string& folder, CFileEntryList& listing);
    // Drops what was or would be read of `folder` and of the folders in it.
    void ForgetListings(const std::string& folder);

    // ">>> name" / "<<< name" for each file moving on an extra session now (the main session
    // shows its own file as ever).
    std::vector<std::string> InFlight() const;
    // The sessions that are or may still be logged on, the main one included.
    int Connections() const;

  private:
    struct Job {
        PoolTransfer transfer;
        Finish finish;
        FtpResult copied;
        std::chrono::steady_clock::time_point landed;
    };
    class Connection;

    // Has the extra sessions log on now, without waiting for them.
    void Open();
    void Serve(Connection& connection);
    // A file to move, else a folder to list; false when the pool closes.
    bool TakeWork(Job& job, std::string& folder);
    void ReadFolder(Connection& connection, const std::string& folder);
    // After a file or a listing: a session that lost its connection is given up.
    bool StillLiving(Connection& connection);
    void MoveHere(Job job);
    void Land(Job job);
    FtpResult Copy(CFtp& session, const PoolTransfer& transfer);
    void Announce(const PoolTransfer& transfer);
    void Log(int number, const std::string& line);
    void Show(std::size_t slot, const std::string& caption);

    CFtp& m_main;
    const int m_extra;
    bool m_started = false;
    // The stop question has been asked (by Drain, or by the main session's own file).
    bool m_stopAsked = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_work; // a job or a folder waits, or the pool closes
    std::condition_variable m_news; // a job ended, a line came, or a connection gave up
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::deque<Job> m_waiting;
    std::deque<Job> m_ended;
    ListingReadAhead m_readAhead;
    std::deque<std::pair<int, std::string>> m_lines;
    // Of the extra sessions, by number.
    std::vector<std::string> m_captions;
    int m_handedOut = 0; // jobs waiting or moving on extra sessions
    int m_living = 0;    // extra sessions starting or logged on
    bool m_closing = false;
    std::atomic<bool> m_aborted{false};
};
