/*
 * Reads a page or style sheet into its encoding and links, and replaces a page on disk. A rewrite
 * resolves the path with RewrittenFile first and gives RewritePage the result.
 */
#include "tools/page_file.h"

#include "platform/file_contents.h"
#include "platform/text_utils.h"
#include "tools/page_encoding.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

bool ReadPageFile(const std::string& path, PageFile& page) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    page.encoding = DetectPageEncoding(bytes);
    const std::string text = DecodePage(bytes, page.encoding);
    // Any name without the .css type is parsed as HTML.
    if (EqualsIgnoreAsciiCase(TypeKey(path.substr(path.rfind('/') + 1)), ".css"))
        page.links = {ExtractCssLinks(text), {}};
    else
        page.links = ExtractHtmlLinks(text);
    return true;
}

std::string SitePath(const std::string& root, const std::string& path) {
    return path.starts_with(root) ? path.substr(root.size()) : path;
}

std::string RewrittenFile(const std::string& path) {
    // canonical fails for a missing file; the path then comes back unchanged.
    std::error_code error;
    const std::string real = std::filesystem::canonical(path, error).string();
    return error ? path : real;
}

// The mode says what the owner wants, for root too: whether this process could write the file
// is not the question.
bool RewritePage(const std::string& file, const std::string& bytes) {
    struct stat st {};
    // A failed stat does not stop the rewrite; only an existing file without the owner's write bit
    // is refused.
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    return ReplaceFile(file, bytes, 0644);
}
