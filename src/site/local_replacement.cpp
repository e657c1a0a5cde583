#include "site/local_replacement.h"

#include "ftp/ftp.h"
#include "ftp/transfer_temp_name.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A name of our own beside `target`, created empty so that nobody else takes it meanwhile.
std::string NewTempBeside(const std::string& target) {
    const std::size_t cut = target.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string(".") : target.substr(0, cut);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = folder + "/" + TransferTempName();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

} // namespace

bool ReplaceLocalFile(CFtp& session, const std::string& target, const std::string& hostName,
                      const std::function<bool(const std::string& temp)>& copy) {
    const std::string temp = NewTempBeside(target);
    if (temp.empty()) {
        session.Log("ERR>" + target + " を作成できません。");
        return false;
    }
    bool ok = copy(temp);
    if (ok && session.LastTransferCut()) {
        session.Log("ERR>" + hostName + " の転送を中断しました。");
        ok = false; // abandoned part way: the old file stays
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        session.Log("ERR>" + target + " を作成できません。");
        ok = false;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}
