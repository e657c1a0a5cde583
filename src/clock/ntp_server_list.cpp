/*
 * Loads the whole list file into one string, then cuts it into lines; the overload without a path
 * hands the shipped file's path to the one that takes a path.
 */
#include "clock/ntp_server_list.h"

#include "platform/data_folders.h"
#include "platform/file_contents.h"
#include "platform/text_utils.h"

#include <sstream>

std::vector<std::string> ReadNtpServerNames(const std::string& path) {
    std::string text;
    ReadTextFile(path, text);
    std::istringstream lines(text);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        // Trimming comes before the tests, so a line of spaces counts as empty.
        std::string name = Trim(line);
        if (!name.empty() && name.front() != ';')
            names.push_back(std::move(name));
    }
    return names;
}

std::string NtpServerListPath() {
    return ShippedFile("NtpServ.txt");
}

std::vector<std::string> ReadNtpServerNames() {
    return ReadNtpServerNames(NtpServerListPath());
}
