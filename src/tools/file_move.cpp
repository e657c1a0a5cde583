/*
 * Moves a file without ever replacing another, first by one no-replace rename, then by hard link
 * or copy where the file system can't do that. MoveIntoFolder calls MoveWithoutReplacing under one
 * numbered name after another; the `exists` flag tells it whether a failure means a taken name,
 * worth another try, or an error that ends the search. MoveToUnusedFolder only makes its folder
 * and hands over.
 */
#include "tools/file_move.h"

#include "tools/file_walker.h"
#include "tools/unused_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr int kMaxDuplicate = 999;

// Closes the descriptor on every return path. Copying is deleted because two owners would close
// the same number twice.
struct Fd {
    int fd;
    explicit Fd(int value) : fd(value) {}
    ~Fd() {
        if (fd >= 0)
            close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// write may take fewer bytes than it was given, so the rest is offered again until nothing is
// left.
bool WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The copy gets a name of its own first (made exclusively), so a failure leaves no half file.
bool CopyThenRemove(const std::string& from, const std::string& to, bool& exists) {
    Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.fd < 0 || fstat(in.fd, &info) != 0)
        return false;
    Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777));
    if (out.fd < 0) {
        exists = errno == EEXIST;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (ssize_t got; ok && (got = read(in.fd, buffer, sizeof buffer)) != 0;)
        ok = got > 0 ? WriteAll(out.fd, buffer, got) : errno == EINTR;
    // The data has to reach the disk before the source is removed; fsync also brings out write
    // errors that were held back.
    ok = ok && fsync(out.fd) == 0;
    if (!ok || unlink(from.c_str()) != 0) {
        // The source still stands here, so taking the copy back leaves things as they were.
        unlink(to.c_str());
        return false;
    }
    return true;
}

std::string WithSlash(const std::string& folder) {
    return folder.ends_with('/') ? folder : folder + "/";
}

} // namespace

bool MoveWithoutReplacing(const std::string& from, const std::string& to, bool& exists) {
    exists = false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        exists = true;
        return false;
    }
    if (errno == EXDEV)
        return CopyThenRemove(from, to, exists);
    if (errno == EINVAL) {
        // A file system without the no-replace rename: a hard link fails on a taken name.
        if (link(from.c_str(), to.c_str()) == 0)
            return unlink(from.c_str()) == 0;
        exists = errno == EEXIST;
        return errno == EXDEV ? CopyThenRemove(from, to, exists) : false;
    }
    return false;
}

MoveOutcome MoveIntoFolder(const std::string& folder, const std::string& name,
                           const std::string& target, std::string* movedTo) {
    const std::string from = JoinLocal(folder, name);
    const std::string into = WithSlash(target);
    // With a.htm and "重複 (1) ～ a.htm" both taken, n = 2 gives "重複 (2) ～ a.htm". Each try is itself
    // the test for a free name, so nothing can slip in between a check and the move.
    for (int n = 0; n <= kMaxDuplicate; ++n) {
        const std::string to =
            into + (n == 0 ? name : "重複 (" + std::to_string(n) + ") ～ " + name);
        bool exists = false;
        if (MoveWithoutReplacing(from, to, exists)) {
            if (movedTo)
                *movedTo = to;
            return MoveOutcome::Moved;
        }
        if (!exists)
            return MoveOutcome::Failed;
    }
    return MoveOutcome::NoFreeName;
}

MoveOutcome MoveToUnusedFolder(const std::string& folder, const std::string& name,
                               std::string* movedTo) {
    const std::string target = WithSlash(folder) + CFindUnused::kUnusedFolder;
    // A folder left from an earlier move is fine, hence EEXIST passes.
    if (mkdir(target.c_str(), 0777) != 0 && errno != EEXIST)
        return MoveOutcome::NoFolder;
    return MoveIntoFolder(folder, name, target, movedTo);
}
