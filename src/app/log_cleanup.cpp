/*
 * Scans one folder, unlinks the entries that are old enough, and turns the tally into the text for
 * the user. The first failed unlink ends the scan, and the error then takes precedence over the
 * count of files already gone.
 */
#include "app/log_cleanup.h"

#include "platform/error_text.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

LogCleanupResult DeleteLogsOlderThan(const std::string& folder, int days, std::int64_t now) {
    LogCleanupResult result;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    // A folder that cannot be opened gives zero deleted and no failure, so the message stays
    // empty.
    if (!dir)
        return result;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        // lstat does not follow links: a symbolic link is judged by its own age and removed
        // itself, its target untouched.
        if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        const std::int64_t age = (now - static_cast<std::int64_t>(info.st_mtime)) / 86400;
        if (age < days)
            continue;
        if (::unlink(path.c_str()) != 0) {
            result.failed = true;
            result.error = WithReason("ﾛｸﾞﾌｧｲﾙを削除できません。", FileErrorReason(path, errno));
            return result;
        }
        ++result.deleted;
    }
    return result;
}

std::string LogCleanupMessage(const LogCleanupResult& result) {
    if (result.failed)
        return result.error;
    if (result.deleted == 0)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "%d個のﾛｸﾞﾌｧｲﾙを削除しました", result.deleted);
    return text;
}
