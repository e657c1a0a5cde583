#pragma once

#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>

// Keeps two runs off one site: an advisory lock (flock) on a file beside the site's cache file,
// held for the length of a run. The file also tells the next run whether the cache file is in
// step with the host: a run marks it as soon as it may change the host and removes it once the
// cache is saved, so a run that was killed or could not save leaves the marked file behind. An
// empty file, or none, is no mark; nor is a file that holds only notes of parts left.
class RunLock {
  public:
    enum class Result { Held, Busy, Failed, Absent };

    RunLock() = default;
    ~RunLock() { Release(); }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Busy when another process holds the lock, Failed when the file cannot be made, Absent
    // when there is none and `create` is not set.
    Result Acquire(const std::string& path, bool create);
    void Release();
    bool Held() const { return m_fd >= 0; }

    // A run before this one left the mark: the cache file is not to be trusted.
    bool CacheUntrusted() const { return m_untrusted; }
    // Until the mark is cleared, the next run under the same hold trusts no cache either.
    void MarkRunning();
    // The cache file is in step again: the file goes (while it is still held).
    void CacheSaved();
    // The same, keeping the (now empty) file for runs that follow under the same hold.
    void ClearMark();

    // Notes, for a run that follows a killed one, that the host file `hostPath` is about to be
    // written in place (the host renames nothing): cut short, it would look newer than the
    // local file it was a part of. Any thread may call it; false when the note could not be
    // written.
    bool NoteDirectUpload(const std::string& hostPath);
    // What the run before this one noted so and did not end cleanly after, less what this run
    // has put right (Mended): the rest outlives a clean end of this run too.
    bool WasCutShort(const std::string& hostPath) const;
    void Mended(const std::string& hostPath);

    // Notes an upload's temporary host file as begun (`present`) or gone; what a killed run
    // noted and never saw gone, and what this run leaves, is there for the next run to delete.
    // Any thread may call it.
    void NotePart(const std::string& hostPath, bool present);
    // The parts the run before this one left, less those deleted since (PartRemoved).
    std::set<std::string> LeftParts() const;
    void PartRemoved(const std::string& hostPath);

  private:
    // Whether the notes mark the cache as not to be trusted.
    bool ReadNotes(const std::string& path);
    bool Append(const std::string& note);
    bool AllPutRight() const;
    // `head`, then the notes still open, as the whole file.
    void Rewrite(const std::string& head);

    std::string m_path;
    int m_fd = -1;
    bool m_untrusted = false;
    std::set<std::string> m_cutUploads;
    // The parts noted by the run before this one, and those this run has begun and not seen go.
    std::set<std::string> m_leftParts, m_ownParts;
    // Notes of parts gone, for the next write; where the file ends.
    std::string m_goneLater;
    off_t m_end = 0;
    mutable std::mutex m_writing;
};
