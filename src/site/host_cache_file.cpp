#include "site/host_cache_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FileNamePart(std::string text) {
    for (char& c : text) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    return text;
}

// A temporary file that is removed unless it has been renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) : m_path(target + ".XXXXXX") {
        m_fd = mkstemp(m_path.data());
    }
    ~TemporaryFile() {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_renamed)
            unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Write(const std::string& bytes) {
        if (m_fd < 0)
            return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool RenameTo(const std::string& target) {
        // mkstemp makes the file private; the cache is an ordinary file of the site folder.
        if (fchmod(m_fd, 0644) != 0 || fsync(m_fd) != 0)
            return false;
        const int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0)
            return false;
        m_renamed = std::rename(m_path.c_str(), target.c_str()) == 0;
        return m_renamed;
    }

  private:
    std::string m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

} // namespace

std::string HostCacheFileName(const std::string& host, const std::string& user) {
    std::string name = FileNamePart(host);
    if (!user.empty())
        name += "." + FileNamePart(user);
    return name + ".cache";
}

bool ReadHostCacheFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return !in.bad();
}

bool WriteHostCacheFile(const std::string& path, const std::string& bytes) {
    TemporaryFile file(path);
    return file.Write(bytes) && file.RenameTo(path);
}

bool HostCacheFileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ClearHostCacheFile(const std::string& path) {
    return HostCacheFileExists(path) && unlink(path.c_str()) == 0;
}
