#pragma once

#include <string>

// The cache file of a host and user: "<host>.<user>.cache", or "<host>.cache" without a user.
// A "/" in either would lead out of the cache folder and is written as "_".
std::string HostCacheFileName(const std::string& host, const std::string& user);

// False when the file is missing or cannot be read.
bool ReadHostCacheFile(const std::string& path, std::string& bytes);
// Writes a temporary file beside `path` and renames it over `path`, so that a crash leaves the
// old file or the new one, never a part of it.
bool WriteHostCacheFile(const std::string& path, const std::string& bytes);

// The cache-clearing command: enabled while the file exists and is not a directory.
bool HostCacheFileExists(const std::string& path);
bool ClearHostCacheFile(const std::string& path);
