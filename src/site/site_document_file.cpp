#include "site/site_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kOpenFailedMessage[] = "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。";
constexpr char kSaveFailedMessage[] = "ﾄﾞｷｭﾒﾝﾄを保存することに失敗しました。";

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
    // Closes now, so that a failing close is seen; false with errno set.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

  private:
    int m_fd;
};

std::string Reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, int& error) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        error = errno;
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR) {
            error = errno;
            return false;
        }
        if (got > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno != EINTR)
            return false;
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A saved document keeps the permissions of the file it replaces; a new one is readable by
// its owner only, as it holds the password.
bool WriteReplacing(const std::string& target, const std::string& bytes) {
    std::string temp = target + ".XXXXXX";
    FileDescriptor file(::mkstemp(temp.data()));
    if (file.Get() < 0)
        return false;
    struct stat existing {};
    const bool ok = (::stat(target.c_str(), &existing) != 0 ||
                     ::fchmod(file.Get(), existing.st_mode & 07777) == 0) &&
                    WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 && file.Close() &&
                    ::rename(temp.c_str(), target.c_str()) == 0;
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
