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
constexpr const char* kPartNote = "part ";
constexpr const char* kGoneNote = "gone ";

// The rest of `line` when it begins with `prefix`.
bool NoteOf(const std::string& line, const std::string& prefix, std::string& path) {
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    path = line.substr(prefix.size());
    return true;
}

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
        if (::pread(fd, &first, 1, 0) == 1)
            m_untrusted = ReadNotes(path);
        m_end = ::lseek(fd, 0, SEEK_END);
        m_fd = fd;
        m_path = path;
        return Result::Held;
    }
    return Result::Failed;
}

// Parts alone leave the cache trusted: they are deleted by name, whatever the cache says.
bool RunLock::ReadNotes(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    bool marked = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        std::string path;
        if (NoteOf(line, kDirectNote, path))
            m_cutUploads.insert(path);
        else if (NoteOf(line, kPartNote, path))
            m_leftParts.insert(path);
        else if (NoteOf(line, kGoneNote, path))
            m_leftParts.erase(path);
        else
            marked = marked || !line.empty();
        at = end + 1;
    }
    return marked || !m_cutUploads.empty();
}

void RunLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_untrusted = false;
    m_cutUploads.clear();
    m_leftParts.clear();
    m_ownParts.clear();
    m_goneLater.clear();
}

bool RunLock::NoteDirectUpload(const std::string& hostPath) {
    std::lock_guard lock(m_writing);
    return Append(kDirectNote + hostPath + "\n");
}

// A part's end goes into the file with the next note, one write a file: a run killed before
// that has the next one delete a part that is already renamed, which the host answers as not
// there.
void RunLock::NotePart(const std::string& hostPath, bool present) {
    std::lock_guard lock(m_writing);
    if (!present) {
        m_ownParts.erase(hostPath);
        m_goneLater += kGoneNote + hostPath + "\n";
        return;
    }
    m_ownParts.insert(hostPath);
    Append(kPartNote + hostPath + "\n");
}

// Kept by the system past a killed process: no wait for the disk on each file.
bool RunLock::Append(const std::string& note) {
    const std::string text = m_goneLater + note;
    if (m_fd < 0 || ::pwrite(m_fd, text.data(), text.size(), m_end) != ssize_t(text.size()))
        return false;
    m_end += static_cast<off_t>(text.size());
    m_goneLater.clear();
    return true;
}

std::set<std::string> RunLock::LeftParts() const {
    std::lock_guard lock(m_writing);
    return m_leftParts;
}

void RunLock::PartRemoved(const std::string& hostPath) {
    std::lock_guard lock(m_writing);
    m_leftParts.erase(hostPath);
}

bool RunLock::WasCutShort(const std::string& hostPath) const {
    std::lock_guard lock(m_writing);
    return m_cutUploads.count(hostPath) > 0;
}

void RunLock::Mended(const std::string& hostPath) {
    std::lock_guard lock(m_writing);
    m_cutUploads.erase(hostPath);
}

bool RunLock::AllPutRight() const {
    std::lock_guard lock(m_writing);
    return m_cutUploads.empty() && m_leftParts.empty() && m_ownParts.empty();
}

void RunLock::Rewrite(const std::string& head) {
    std::lock_guard lock(m_writing);
    std::string text = head;
    for (const std::string& path : m_cutUploads)
        text += kDirectNote + path + "\n";
    for (const auto* parts : {&m_leftParts, &m_ownParts})
        for (const std::string& path : *parts)
            text += kPartNote + path + "\n";
    m_goneLater.clear();
    if (::ftruncate(m_fd, 0) == 0 && !text.empty() &&
        ::pwrite(m_fd, text.data(), text.size(), 0) > 0)
        ::fdatasync(m_fd);
    m_end = ::lseek(m_fd, 0, SEEK_END);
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
    if (AllPutRight())
        ::unlink(m_path.c_str());
    else
        Rewrite(std::string());
}
