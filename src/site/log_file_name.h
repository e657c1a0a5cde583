#pragma once

#include <ctime>
#include <string>

// The transfer log's file name: `pattern` (the LogFileFormat setting, "%%s%m%d.txt" by default)
// expanded as a date-time format with `when` (local time), then "%s" replaced by the document
// title cut before its last ".". "%%s%m%d.txt", "mysite.vlt" and 5 March give "mysite0305.txt".
std::string TransferLogFileName(const std::string& pattern, const std::string& documentTitle,
                                std::time_t when);

// `logFolder` joined with that file name.
std::string TransferLogPath(const std::string& logFolder, const std::string& pattern,
                            const std::string& documentTitle, std::time_t when);
