#include "site/site_document.h"

#include "platform/error_text.h"
#include "platform/file_contents.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr char kOpenFailedMessage[] = "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。";
constexpr char kSaveFailedMessage[] = "ﾄﾞｷｭﾒﾝﾄを保存することに失敗しました。";

} // namespace

bool LoadSiteDocument(const std::string& path, SiteRecord& record, SiteDocumentFields& doc,
                      std::vector<std::string>& messages, SiteFileError* error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        const int readError = errno;
        ResetToNewSite(record, doc);
        messages = {WithReason(kOpenFailedMessage, FileErrorReason(path, readError))};
        if (error)
            *error = SiteFileError::FileSystem;
        return false;
    }
    const bool ok = ReadSiteDocument(bytes, record, doc, messages);
    if (error)
        *error = ok ? SiteFileError::None : SiteFileError::Format;
    return ok;
}

bool SaveSiteDocument(const std::string& path, const SiteRecord& record,
                      const SiteDocumentFields& doc, std::vector<std::string>& messages) {
    messages.clear();
    // Through a link, the file it points at is the one replaced.
    std::error_code ignored;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ignored);
    const std::string target = resolved.empty() ? path : resolved.string();
    // A document its owner made read-only stays as it is, for root too: the mode says so, not
    // whether this process could write it.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
        messages = {WithReason(kSaveFailedMessage, FileErrorReason(path, EACCES))};
        return false;
    }
    // A new document is readable by its owner only, as it holds the password.
    if (ReplaceFile(target, WriteSiteDocument(record, doc), 0600))
        return true;
    messages = {WithReason(kSaveFailedMessage, FileErrorReason(path, errno))};
    return false;
}
