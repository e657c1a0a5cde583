#pragma once

#include <string>
#include <vector>

// The time server names of NtpServ.txt in file order: every line that is not empty and does
// not begin with ";" (ends of lines trimmed). A file that cannot be read gives no names.
std::vector<std::string> ReadNtpServerNames(const std::string& path);

// NtpServ.txt as the program ships it.
std::string NtpServerListPath();
std::vector<std::string> ReadNtpServerNames();
