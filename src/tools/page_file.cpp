#include "tools/page_file.h"

#include "platform/file_contents.h"
#include "platform/text_utils.h"
#include "tools/page_encoding.h"

#include <filesystem>

bool ReadPageFile(const std::string& path, PageFile& page) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    page.encoding = DetectPageEncoding(bytes);
    const std::string text = DecodePage(bytes, page.encoding);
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
    std::error_code error;
    const std::string real = std::filesystem::canonical(path, error).string();
    return error ? path : real;
}
