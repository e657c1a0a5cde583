/*
 * Builds error messages; an empty reason adds no brackets, and error is an errno value.
 */
#include "platform/error_text.h"

#include <cstring>

std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n(" + reason + ")";
}

std::string FileErrorReason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}
