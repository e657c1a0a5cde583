/*
 * Reads whole files into memory and replaces files through a temporary one. ReplaceFile takes its
 * temporary name from ReplacementTempPattern and hands the open stream to WriteAndClose, which
 * must succeed before the rename. Failures come back as false.
 */
#include "platform/file_contents.h"

#include "platform/text_codec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes, flushes to the disk and closes; false with errno set.
bool WriteAndClose(File file, const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    // Closing comes first in the expression so that it happens even after a failed write;
    // release() keeps the deleter from closing the stream again.
    return std::fclose(file.release()) == 0 && written;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    File file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return false;
    bytes.clear();
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. After an
    // error `bytes` holds what was read so far.
    return !std::ferror(file.get());
}

bool ReadTextFile(const std::string& path, std::string& text) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    text = DecodeText(bytes);
    return true;
}

std::string ReplacementTempPattern(const std::string& target) {
    const std::size_t cut = target.find_last_of('/');
    const std::size_t leaf = cut == std::string::npos ? 0 : cut + 1;
    // "site/a.html" gives "site/.a.html.XXXXXX". Staying in the same folder matters, since rename
    // cannot cross file systems.
    return target.substr(0, leaf) + "." + target.substr(leaf) + ".XXXXXX";
}

bool ReplaceFile(const std::string& target, const std::string& bytes, unsigned newFileMode) {
    std::string temp = ReplacementTempPattern(target);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    File file(::fdopen(fd, "wb"));
    if (!file)
        ::close(fd);
    struct stat existing {};
    // mkostemp creates the file with mode 0600, so the mode has to be set explicitly; fchmod is
    // not subject to the umask.
    const unsigned mode =
        ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : newFileMode;
    const bool ok = file && ::fchmod(fd, mode) == 0 && WriteAndClose(std::move(file), bytes) &&
                    ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        // unlink may overwrite errno, so the value is kept for the caller.
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}
