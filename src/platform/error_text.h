#pragma once

#include <string>

// A message for a person: the program's own (Japanese) text first, then the system's reason
// in brackets on a line of its own.
std::string WithReason(const std::string& message, const std::string& reason);
// The system's reason for a failed file operation: "path: No such file or directory".
std::string FileErrorReason(const std::string& path, int error);
