/*
 * Moves an entry to a trash folder by renaming it, which works only within one file system.
 * MoveToTrash therefore compares device numbers to choose between the home trash and one at the
 * top of the entry's own mount. MoveInto then claims a name through the info record, fills in that
 * record and renames the entry, removing the record again if a step fails.
 */
#include "platform/trash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Owns the descriptor, so that each `continue` and `return` in MoveInto closes the info file.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

  private:
    int m_fd;
};

std::string HomeTrash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share/Trash" : std::string();
}

bool MakeTrashFolders(const std::string& trash) {
    std::error_code ignored;
    fs::create_directories(fs::path(trash).parent_path(), ignored);
    // The trash folder comes first because mkdir does not create parents. Folders that exist
    // already are accepted, and new ones are open to their owner only.
    for (const std::string& folder : {trash, trash + "/files", trash + "/info"})
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

// The path as the trash records it: percent-encoded bytes, '/' kept.
std::string EncodePath(std::string_view path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F. A space, 0x20, becomes
    // "%20".
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string InfoText(const std::string& originalPath) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + EncodePath(originalPath) + "\nDeletionDate=" + date + "\n";
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal that interrupts the call before anything is written is no failure. Short writes
        // are handled by advancing `done`.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Reserves a free name in the trash by creating its info record exclusively, then moves the
// entry. `originalPath` is what the record names: absolute for the home trash, relative to the
// mount point for a top-directory trash.
bool MoveInto(const std::string& trash, const std::string& path, const std::string& originalPath) {
    if (trash.empty() || !MakeTrashFolders(trash))
        return false;
    const std::string base = fs::path(path).filename().string();
    // A second "a.txt" in the trash becomes "a.txt.2", the next one "a.txt.3".
    for (int n = 1; n < 10000; ++n) {
        const std::string name = n == 1 ? base : base + "." + std::to_string(n);
        const std::string info = trash + "/info/" + name + ".trashinfo";
        // O_EXCL makes checking and claiming the name a single step, so two programs trashing the
        // same name cannot both get it.
        FileDescriptor fd(::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.Get() < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const std::string target = trash + "/files/" + name;
        struct stat existing;
        // A leftover entry without a record also occupies the name, and rename could replace it.
        // lstat sees a dangling symbolic link too, where stat would report nothing.
        if (::lstat(target.c_str(), &existing) == 0) {
            ::unlink(info.c_str());
            continue;
        }
        // The record is complete before the entry moves, so a failed write leaves the entry where
        // it was.
        if (WriteAll(fd.Get(), InfoText(originalPath)) &&
            std::rename(path.c_str(), target.c_str()) == 0)
            return true;
        ::unlink(info.c_str());
        return false;
    }
    return false;
}

dev_t DeviceOf(const std::string& path) {
    struct stat st;
    // Looks at a symbolic link itself, not its target. The value dev_t(-1) stands for failure.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

std::string MountPointOf(const fs::path& path) {
    const dev_t device = DeviceOf(path.string());
    fs::path top = path;
    // Climbs while the parent is on the same device. With a file system mounted at /mnt/usb, the
    // path /mnt/usb/a/b ends at /mnt/usb; the root ends the climb as its own parent.
    while (top.has_parent_path() && top.parent_path() != top &&
           DeviceOf(top.parent_path().string()) == device)
        top = top.parent_path();
    return top.string();
}

} // namespace

bool MoveToTrash(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    if (error || DeviceOf(absolute.string()) == dev_t(-1))
        return false;
    const std::string home = HomeTrash();
    // The folders must be made before the comparison, since DeviceOf fails on a path that does not
    // exist yet. The entry's parent is compared because that is the folder the rename takes it
    // from.
    if (!home.empty() && MakeTrashFolders(home) &&
        DeviceOf(home) == DeviceOf(absolute.parent_path().string()))
        return MoveInto(home, absolute.string(), absolute.string());
    const std::string top = MountPointOf(absolute.parent_path());
    // For /mnt/usb/a/b.txt under /mnt/usb this is "a/b.txt", so the record holds wherever the
    // volume is mounted next.
    const std::string relative = absolute.lexically_relative(top).string();
    return MoveInto(top + "/.Trash-" + std::to_string(::getuid()), absolute.string(), relative);
}
