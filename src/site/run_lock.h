#pragma once

#include <string>

// Keeps two runs off one site: an advisory lock (flock) on a file beside the site's cache file,
// held for the length of a run. The file also tells the next run whether the cache file is in
// step with the host: a run marks it as soon as it may change the host and removes it once the
// cache is saved, so a run that was killed or could not save leaves the marked file behind. An
// empty file, or none, is no mark.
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

  private:
    std::string m_path;
    int m_fd = -1;
    bool m_untrusted = false;
};
