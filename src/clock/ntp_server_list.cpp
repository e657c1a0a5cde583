#include "clock/ntp_server_list.h"

#include "platform/data_folders.h"
#include "platform/text_codec.h"
#include "platform/text_utils.h"

#include <fstream>
#include <iterator>
#include <sstream>

std::vector<std::string> ReadNtpServerNames(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::istringstream lines(DecodeText(bytes));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        std::string name = Trim(line);
        if (!name.empty() && name.front() != ';')
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> ReadNtpServerNames() {
    return ReadNtpServerNames(ProgramFolder() + "NtpServ.txt");
}
