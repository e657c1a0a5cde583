/*
 * Names the transfer log in two steps, the time first and the title second. The order matters:
 * "%%s" becomes "%s" only through the time formatting, and a "%" in the title must not be read as
 * a time field.
 */
#include "site/log_file_name.h"

#include <vector>

namespace {

std::string FormatLocalTime(const std::string& pattern, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // strftime gives 0 both for "too small" and for an empty result; grow a few times, then
    // take the empty result as real.
    for (std::size_t size = pattern.size() * 4 + 64; size <= 65536; size *= 4) {
        std::vector<char> buffer(size);
        const std::size_t length = std::strftime(buffer.data(), size, pattern.c_str(), &local);
        if (length > 0)
            return std::string(buffer.data(), length);
    }
    return std::string();
}

std::string TitleWithoutExtension(const std::string& title) {
    const auto dot = title.rfind('.');
    // "a.b.vlt" gives "a.b"; a title without a dot stays whole.
    return dot == std::string::npos ? title : title.substr(0, dot);
}

} // namespace

std::string TransferLogFileName(const std::string& pattern, const std::string& documentTitle,
                                std::time_t when) {
    std::string name = FormatLocalTime(pattern, when);
    const auto slot = name.find("%s");
    // Only the first "%s" is filled; without one the name carries no title.
    if (slot != std::string::npos)
        name.replace(slot, 2, TitleWithoutExtension(documentTitle));
    return name;
}

std::string TransferLogPath(const std::string& logFolder, const std::string& pattern,
                            const std::string& documentTitle, std::time_t when) {
    std::string path = logFolder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + TransferLogFileName(pattern, documentTitle, when);
}
