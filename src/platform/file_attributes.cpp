/*
 * Derives DOS-style attribute bits from a file's name, mode and a small record kept in an extended
 * attribute. ClearArchive writes that record and the internal IsArchive compares it with a fresh
 * stat, so both must build it through ArchiveRecord. The bits are recomputed on each call; nothing
 * is cached here.
 */
#include "platform/file_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

namespace {

constexpr const char* kArchivedName = "user.veltrane.archived";

// What the record holds: the state of the file when it was last "cleared".
std::string ArchiveRecord(const struct stat& st) {
    // A file of 1200 bytes modified at second 1700000000 plus 5 ns gives "1200:1700000000.5"; the
    // nanoseconds are not padded, as the text is only compared for equality.
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

bool IsArchive(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return false;
    char stored[64];
    const ssize_t size = getxattr(path.c_str(), kArchivedName, stored, sizeof stored);
    // A negative size covers a missing record, no attribute support and a value over 64 bytes
    // alike: each counts as changed.
    return size < 0 || std::string(stored, static_cast<std::size_t>(size)) != ArchiveRecord(st);
}

} // namespace

bool IsHiddenName(std::string_view name) {
    if (name.empty() || name[0] != '.' || name == "." || name == "..")
        return false;
    return !name.starts_with(".ht") && name != ".user.ini" && name != ".well-known";
}

bool IsArchive(const std::string& path) {
    struct stat st {};
    // A file that cannot be read counts as archive here, whereas LocalAttributes gives 0 for it.
    return stat(path.c_str(), &st) != 0 || IsArchive(path, st);
}

bool ClearArchive(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return true;
    const std::string record = ArchiveRecord(st);
    return setxattr(path.c_str(), kArchivedName, record.data(), record.size(), 0) == 0;
}

bool SetNormalAttributes(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    // Comes before ClearArchive because setting a user attribute needs write permission on the
    // file. chmod leaves the modification time alone, so the record still matches afterwards.
    const bool writable =
        (st.st_mode & S_IWUSR) != 0 || chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
    return ClearArchive(path) && writable;
}

std::uint32_t LocalAttributes(const std::string& path, std::string_view name) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? LocalAttributes(path, name, st) : 0;
}

std::uint32_t LocalAttributes(const std::string& path, std::string_view name, const struct stat& st,
                              bool archive) {
    std::uint32_t bits = 0;
    if (S_ISDIR(st.st_mode))
        bits |= kAttrDirectory;
    if ((st.st_mode & S_IWUSR) == 0)
        bits |= kAttrReadOnly;
    if (IsHiddenName(name))
        bits |= kAttrHidden;
    if (archive && IsArchive(path, st))
        bits |= kAttrArchive;
    // kAttrNormal appears only when no other bit is set, which keeps 0 free to mean unreadable.
    return bits != 0 ? bits : kAttrNormal;
}
