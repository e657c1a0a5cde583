/*
 * Turns an exclusion file's bytes into the list of names a run skips. Reading first checks the
 * file name and loads the bytes, then hands them to the parser, which works on decoded text.
 */
#include "site/exclusion_file.h"

#include "platform/file_contents.h"
#include "platform/text_codec.h"
#include "site/element_operations.h"

#include <sstream>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::vector<std::string> ParseExclusionText(const std::string& bytes, bool fullTraversal) {
    std::string text = DecodeText(bytes);
    // Left in place, the mark would become part of the first name and hide a "*" there.
    if (text.starts_with(kByteOrderMark))
        text.erase(0, kByteOrderMark.size());
    std::vector<std::string> names;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // "*a" yields "a" in either mode, "a" only without full traversal; a lone "*" becomes
        // empty and is dropped.
        const bool permanent = line.starts_with('*');
        if (permanent)
            line.erase(0, 1);
        if (!line.empty() && (permanent || !fullTraversal))
            names.push_back(line);
    }
    return names;
}

std::vector<std::string> ReadExclusionFile(const std::string& folder, const std::string& fileName,
                                           bool fullTraversal) {
    std::string bytes;
    // The name comes with the site document: one that leads out of the folder names no file.
    if (!IsSafeLocalName(fileName) || !ReadWholeFile(folder + "/" + fileName, bytes))
        return {};
    return ParseExclusionText(bytes, fullTraversal);
}
