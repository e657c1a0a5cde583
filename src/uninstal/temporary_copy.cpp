/*
 * Copies the running executable to an owner-only file in the temporary folder and recognises such
 * a path again. Both functions build on the same folder rule, so a path made under one TMPDIR is
 * not recognised under another.
 */
#include "uninstal/temporary_copy.h"

#include "platform/data_folders.h"
#include "platform/file_contents.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

} // namespace

bool IsTemporaryCopy(const std::string& path) {
    return path.rfind(TemporaryFolder() + "/~", 0) == 0 &&
           path.find('/', TemporaryFolder().size() + 1) == std::string::npos;
}

std::string CopySelfToTemporaryFolder() {
    std::string bytes;
    if (!ReadWholeFile(ExecutablePath(), bytes))
        return {};
    std::string path = TemporaryFolder() + "/~XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    bool ok = fchmod(fd, 0700) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The close stands first in the condition so that the descriptor is released even after a
    // failed write.
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(path.c_str());
        return {};
    }
    return path;
}
