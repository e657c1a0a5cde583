#include "site/site_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kOpenFailedMessage[] = "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。";
constexpr char kSaveFailedMessage[] = "ﾄﾞｷｭﾒﾝﾄを保存することに失敗しました。";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, int& error) {
    File file(std::fopen(path.c_str(), "rbe"));
    if (!file) {
        error = errno;
        return false;
    }
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    error = errno;
    return !std::ferror(file.get());
}

// Writes, flushes to the disk and closes; false with errno set.
bool WriteAndClose(File file, const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    return std::fclose(file.release()) == 0 && written;
}

// A saved document keeps the permissions of the file it replaces; a new one is readable by
// its owner only, as it holds the password.
bool WriteReplacing(const std::string& target, const std::string& bytes) {
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    File file(::fdopen(fd, "wb"));
    if (!file)
        ::close(fd);
    struct stat existing {};
    const bool ok =
        file &&
        (::stat(target.c_str(), &existing) != 0 || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
        WriteAndClose(std::move(file), bytes) && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}

} // namespace

bool LoadSiteDocument(const std::string& path, CSyncFtpSite& site, SiteDocumentFields& doc,
                      std::vector<std::string>& messages, SiteFileError* error) {
    std::string bytes;
    int readError = 0;
    if (!ReadWholeFile(path, bytes, readError)) {
        ResetToNewSite(site, doc);
        messages = {Reason(path, readError), kOpenFailedMessage};
        if (error)
            *error = SiteFileError::FileSystem;
        return false;
    }
    const bool ok = ReadSiteDocument(bytes, site, doc, messages);
    if (error)
        *error = ok ? SiteFileError::None : SiteFileError::Format;
    return ok;
}

bool SaveSiteDocument(const std::string& path, const CSyncFtpSite& site,
                      const SiteDocumentFields& doc, std::vector<std::string>& messages) {
    messages.clear();
    // Through a link, the file it points at is the one replaced.
    std::error_code ignored;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ignored);
    const std::string target = resolved.empty() ? path : resolved.string();
    if (WriteReplacing(target, WriteSiteDocument(site, doc)))
        return true;
    messages = {Reason(path, errno), kSaveFailedMessage};
    return false;
}
