/*
 * Loads an exclusion file into a list of lines and writes such a list back whole, so callers edit
 * in memory between the two calls.
 */
#include "ui/exclusion_tree_file.h"

#include "platform/file_contents.h"

#include <filesystem>
#include <sstream>

std::vector<std::string> ReadExclusionLines(const std::string& path) {
    std::error_code error;
    // A missing file gives an empty list, and the error_code overload keeps a failed lookup from
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    std::string decoded;
    ReadTextFile(path, decoded);
    std::istringstream text(decoded);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        // getline splits at LF only, so the CR of a CR LF ending is still attached.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool WriteExclusionLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return ReplaceFile(path, text, 0644);
}
