/*
 * Holds the lock as an open descriptor in m_fd and keeps the mark as the file's content. Acquire
 * opens, locks, and then checks that the path still leads to the locked file. It has to succeed
 * first: without a descriptor MarkRunning, ClearMark and CacheSaved do nothing. Release closes the
 * descriptor, which drops the lock but leaves the file and any mark for the next run.
 */
#include "site/run_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether `fd` is still the file at `path`: a run that ended may have removed it meanwhile.
bool StillNamed(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

RunLock::Result RunLock::Acquire(const std::string& path, bool create) {
    Release();
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
        if (fd < 0)
            return errno == ENOENT && !create ? Result::Absent : Result::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Read before close, which may change errno.
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Result::Busy : Result::Failed;
        }
        if (!StillNamed(fd, path)) {
            ::close(fd);
            // The path now leads to another file or to none, so this lock would keep nobody out;
            // open again, ten attempts at most.
            continue;
        }
        char first = 0;
        // Any first byte counts as a mark; an empty file makes pread return 0.
        m_untrusted = ::pread(fd, &first, 1, 0) == 1;
        m_fd = fd;
        m_path = path;
        return Result::Held;
    }
    return Result::Failed;
}

void RunLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_untrusted = false;
}

void RunLock::MarkRunning() {
    if (m_fd < 0)
        return;
    const std::string mark = "running " + std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, mark.data(), mark.size(), 0) > 0)
        ::fdatasync(m_fd);
    m_untrusted = true;
}

void RunLock::ClearMark() {
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) == 0)
        m_untrusted = false;
}

void RunLock::CacheSaved() {
    if (m_fd >= 0)
        ::unlink(m_path.c_str());
}
