#pragma once

#include <cstdint>
#include <string>

// What deleting old transfer logs did.
struct LogCleanupResult {
    int deleted = 0;
    // Set when a file could not be deleted; the command stopped there.
    bool failed = false;
    std::string error;
};

// Deletes the files of `folder` that are at least `days` whole days old at `now` (seconds
// since 1970): age is (now - last write) / 86400, truncated toward zero, so a file written
// less than a day in the future counts as 0 days old. Sub-folders are left alone.
LogCleanupResult DeleteLogsOlderThan(const std::string& folder, int days, std::int64_t now);

// The message the command shows afterwards, or empty when nothing is to be shown.
std::string LogCleanupMessage(const LogCleanupResult& result);
