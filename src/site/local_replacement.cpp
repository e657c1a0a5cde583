/*
 * Replaces a local file by way of a temporary one in the same folder. The copy fills the temporary
 * file, which takes its time and attributes and only then the target's name, so readers of the
 * target see the old content or the complete new one. A failure at any step after its creation
 * removes the temporary file.
 */
#include "site/local_replacement.h"

#include "ftp/ftp.h"
#include "ftp/transfer_temp_name.h"
#include "platform/file_attributes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name of our own beside `target`, created empty so that nobody else takes it meanwhile.
std::string NewTempBeside(const std::string& target) {
    const std::size_t cut = target.find_last_of('/');
    // "a.txt" gives "." and "/a.txt" gives an empty folder, so the candidate lies in the root.
    // Staying in the target's folder lets rename work without crossing file systems.
    const std::string folder = cut == std::string::npos ? std::string(".") : target.substr(0, cut);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = folder + "/" + TransferTempName();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Only a name already taken is worth another try; other errors would come back for each
        // candidate.
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

} // namespace

void ApplyLocalFinish(const std::string& path, const LocalFinish& finish) {
    if (finish.time) {
        const timespec times[2] = {{time_t(*finish.time), 0}, {time_t(*finish.time), 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    if (finish.normalAttributes)
        SetNormalAttributes(path);
}

FtpResult ReplaceLocalFile(CFtp& session, const std::string& target, const std::string& hostName,
                           const LocalFinish& finish,
                           const std::function<FtpResult(const std::string& temp)>& copy) {
    errno = 0;
    const std::string temp = NewTempBeside(target);
    if (temp.empty()) {
        session.Log("ERR>" + target + " を作成できません。");
        return FileFailure(target, errno);
    }
    FtpResult result = copy(temp);
    // A cut transfer can still report success, so it is turned into a failure here, before the
    // rename could put a partial file in place.
    if (result && session.LastTransferCut()) {
        session.Log("ERR>" + hostName + " の転送を中断しました。");
        // Abandoned part way: the old file stays.
        result = {FtpCause::Stopped, 0, hostName + " の転送を中断しました。"};
    }
    if (result)
        ApplyLocalFinish(temp, finish);
    if (result && std::rename(temp.c_str(), target.c_str()) != 0) {
        // Read before logging, which may change errno.
        result = FileFailure(target, errno);
        session.Log("ERR>" + target + " を作成できません。");
    }
    if (!result)
        ::unlink(temp.c_str());
    return result;
}
