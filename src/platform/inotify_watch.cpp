/*
 * Keeps one inotify watch per folder and a map from watch descriptor to relative path, since the
 * kernel reports events by descriptor and does not watch subfolders by itself. Start fills the map
 * by walking the tree; Read then drains the queue and passes each record to Handle, which turns it
 * into events and adds or drops watches as folders come and go. Start has to succeed before Read
 * delivers anything.
 */
#include "platform/inotify_watch.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Attribute changes are left out: the run's own time and archive updates after each copy would
// otherwise come back as changes.
constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW |
                                IN_EXCL_UNLINK;

// Inside the root the name stands alone, "a" and not "/a", which keeps the keys of ForgetTree's
// prefix test uniform.
std::string Child(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

InotifyWatch::InotifyWatch(std::function<bool(std::string_view name)> skipFolder)
    : m_skipFolder(std::move(skipFolder)) {}

InotifyWatch::~InotifyWatch() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InotifyWatch::Start(const std::string& root, std::string& error) {
    m_root = root;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The root is tried here because AddTree returns silently when a watch fails. Its second call
    // for the root gets the same descriptor back.
    if (m_fd < 0 || ::inotify_add_watch(m_fd, root.c_str(), kMask) < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Folders found at the start are no news, so their NewFolder events are dropped.
    std::vector<Event> ignored;
    AddTree(std::string(), ignored);
    return true;
}

void InotifyWatch::AddTree(const std::string& folder, std::vector<Event>& events) {
    const std::string path = folder.empty() ? m_root : m_root + "/" + folder;
    const int wd = ::inotify_add_watch(m_fd, path.c_str(), kMask);
    if (wd < 0)
        return; // gone again, or not a folder: its parent's events tell
    // inotify gives the same descriptor for a folder already watched, so walking a tree again
    // refreshes its path instead of adding a second entry.
    m_folders[wd] = folder;
    events.push_back({Event::NewFolder, folder, {}});
    // Listed after the watch is in place, so a folder made meanwhile is seen one way or the other.
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir)
        return;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (entry->d_type == DT_DIR && name != "." && name != ".." && !m_skipFolder(name))
            folders.push_back(Child(folder, name));
    }
    // Closed before the recursion, so that a deep tree does not hold one open directory per level.
    dir.reset();
    for (const std::string& inside : folders)
        AddTree(inside, events);
}

void InotifyWatch::ForgetTree(const std::string& folder) {
    // With the slash, forgetting "a" takes "a/b" along but leaves "ab" alone.
    const std::string below = folder + "/";
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it->second == folder || it->second.compare(0, below.size(), below) == 0) {
            ::inotify_rm_watch(m_fd, it->first);
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
}

void InotifyWatch::Read(int timeoutMs, std::vector<Event>& events) {
    pollfd ready{m_fd, POLLIN, 0};
    // Only this poll waits. The descriptor is non-blocking, so the loop below ends as soon as the
    // queue is empty.
    if (m_fd < 0 || ::poll(&ready, 1, timeoutMs) <= 0)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            Handle(event->wd, event->mask, event->len ? event->name : "", events);
            // Records vary in length: a fixed header, then len bytes of name padded with zeros. A
            // step of the header alone would land inside the name.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

void InotifyWatch::Handle(int wd, std::uint32_t mask, const char* name,
                          std::vector<Event>& events) {
    // Tested before the lookup, because an overflow record carries descriptor -1 and belongs to no
    // folder.
    if (mask & IN_Q_OVERFLOW) {
        events.push_back({Event::Overflow, {}, {}});
        // Folders made while events were lost are watched from now on.
        AddTree(std::string(), events);
        return;
    }
    const auto found = m_folders.find(wd);
    // Records already queued for a watch that ForgetTree removed still arrive and are dropped
    // here.
    if (found == m_folders.end())
        return;
    if (mask & (IN_IGNORED | IN_DELETE_SELF)) {
        m_folders.erase(found);
        return;
    }
    const std::string folder = found->second;
    events.push_back({Event::Changed, folder, name});
    if (!(mask & IN_ISDIR) || m_skipFolder(name))
        return;
    // A watch follows the folder itself, not its path, so after a move it would report under the
    // old name. A move within the tree adds it again through IN_MOVED_TO.
    if (mask & IN_MOVED_FROM)
        ForgetTree(Child(folder, name));
    else if (mask & (IN_CREATE | IN_MOVED_TO))
        AddTree(Child(folder, name), events);
}
