/*
 * Checks at both ends of a run that the host holds the lock file whenever the local root does. The
 * start check records the host folder and the end check returns to it, because the file is asked
 * for by its bare name. Both then share one download test.
 */
#include "site/lock_file.h"

#include "site/virtual_ftp_site.h"

#include <filesystem>
#include <ostream>
#include <streambuf>

namespace {

// Takes every byte and keeps none: only the download's success counts.
class DiscardBuffer : public std::streambuf {
  protected:
    // Returning eof would mark the stream as failed; not_eof gives another value even when `c`
    // itself is eof.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

int CheckHostHoldsLock(VirtualFTPSite& site, const std::string& lockFileName,
                       const std::string& localRoot) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path local = fs::path(localRoot) / lockFileName;
    const fs::file_status status = fs::status(local, error);
    // With no local entry there is nothing to prove, which counts as success.
    if (!fs::exists(status))
        return 1;
    // A folder of that name also calls for the check, with size 0, as file_size is meant for
    // regular files.
    const auto size = fs::is_regular_file(status) ? fs::file_size(local, error) : 0;
    DiscardBuffer discard;
    std::ostream sink(&discard);
    return site.GetFile(lockFileName, sink, error ? -1 : static_cast<std::int64_t>(size)) ? 1 : 0;
}

} // namespace

int CheckLockAtStart(VirtualFTPSite& site, bool lockCheck, const std::string& lockFileName,
                     const std::string& localRoot, std::string& hostBaseFolder) {
    // With the check off hostBaseFolder is left as it was, so the end check needs the same
    // `lockCheck`.
    if (!lockCheck)
        return 1;
    if (!site.GetCurDir(hostBaseFolder))
        return 0;
    return CheckHostHoldsLock(site, lockFileName, localRoot);
}

int CheckLockAtEnd(VirtualFTPSite& site, bool lockCheck, const std::string& lockFileName,
                   const std::string& localRoot, const std::string& hostBaseFolder) {
    if (!lockCheck)
        return 1;
    if (!site.ChangeDir(hostBaseFolder, false))
        return 0;
    return CheckHostHoldsLock(site, lockFileName, localRoot);
}
