#include "site/run_lock.h"

#include "platform/file_contents.h"

#include <algorithm>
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

constexpr const char* kDirectNote = "direct ";

} // namespace

RunLock::Result RunLock::Acquire(const std::string& path, bool create) {
    Release();
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
        if (fd < 0)
            return errno == ENOENT && !create ? Result::Absent : Result::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Result::Busy : Result::Failed;
        }
        if (!StillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        char first = 0;
        m_untrusted = ::pread(fd, &first, 1, 0) == 1;
        if (m_untrusted)
            ReadNotes(path);
        m_fd = fd;
        m_path = path;
        return Result::Held;
    }
    return Result::Failed;
}

void RunLock::ReadNotes(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    const std::string prefix = kDirectNote;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, prefix.size(), prefix) == 0)
            m_cutUploads.insert(text.substr(at + prefix.size(), end - at - prefix.size()));
        at = end + 1;
    }
}

void RunLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_untrusted = false;
    m_cutUploads.clear();
}

bool RunLock::NoteDirectUpload(const std::string& hostPath) {
    std::lock_guard lock(m_writing);
    const std::string note = kDirectNote + hostPath + "\n";
    // Kept by the system past a killed process: no wait for the disk on each file.
    return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_END) >= 0 &&
           ::write(m_fd, note.data(), note.size()) == ssize_t(note.size());
}

bool RunLock::WasCutShort(const std::string& hostPath) const {
    std::lock_guard lock(m_writing);
    return m_cutUploads.count(hostPath) > 0;
}

void RunLock::Mended(const std::string& hostPath) {
    std::lock_guard lock(m_writing);
    m_cutUploads.erase(hostPath);
}

void RunLock::Rewrite(const std::string& head) {
    std::lock_guard lock(m_writing);
    std::string text = head;
    for (const std::string& path : m_cutUploads)
        text += kDirectNote + path + "\n";
    if (::ftruncate(m_fd, 0) == 0 && !text.empty() &&
        ::pwrite(m_fd, text.data(), text.size(), 0) > 0)
        ::fdatasync(m_fd);
}

void RunLock::MarkRunning() {
    if (m_fd < 0)
        return;
    Rewrite("running " + std::to_string(::getpid()) + "\n");
    m_untrusted = true;
}

// Host files still cut short keep their notes, and with them the next run's distrust.
void RunLock::ClearMark() {
    if (m_fd < 0)
        return;
    Rewrite(std::string());
    m_untrusted = !m_cutUploads.empty();
}

void RunLock::CacheSaved() {
    if (m_fd < 0)
        return;
    if (m_cutUploads.empty())
        ::unlink(m_path.c_str());
    else
        Rewrite(std::string());
}
