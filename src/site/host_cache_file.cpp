/*
 * Names, reads, replaces and deletes the file that holds a host's cached listings. The existence
 * test guards the deletion, so a directory or a missing file gives false before unlink is tried.
 */
#include "site/host_cache_file.h"

#include "platform/file_contents.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FileNamePart(std::string text) {
    // Host "a/b" with user "c" gives "a_b.c.cache"; a NUL would end the path early in system
    // calls.
    for (char& c : text) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    return text;
}

} // namespace

std::string HostCacheFileName(const std::string& host, const std::string& user) {
    std::string name = FileNamePart(host);
    if (!user.empty())
        name += "." + FileNamePart(user);
    return name + ".cache";
}

bool ReadHostCacheFile(const std::string& path, std::string& bytes) {
    return ReadWholeFile(path, bytes);
}

bool WriteHostCacheFile(const std::string& path, const std::string& bytes) {
    return ReplaceFile(path, bytes, 0644);
}

bool HostCacheFileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ClearHostCacheFile(const std::string& path) {
    return HostCacheFileExists(path) && unlink(path.c_str()) == 0;
}
