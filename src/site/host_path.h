#pragma once

#include <string>

// Full host paths built from the virtual current directory, with the host's separator.

// `name` itself when it is absolute ("/x", or "c:\x" on a backslash host); for ".." the parent
// of `dir` (the separator alone at the top); otherwise `dir`, the separator unless `dir` ends
// with it, and `name`.
std::string JoinHostPath(const std::string& dir, const std::string& name, char separator);

// `path` without separators at its end, so that "/www/" and "/www" name one folder; the root
// ("/", "c:\") keeps its own.
std::string WithoutTrailingSeparator(std::string path, char separator);

struct HostPathParts {
    std::string folder; // everything before the last separator, or the separator alone
    std::string leaf;   // everything after it
};
HostPathParts SplitHostPath(const std::string& path, char separator);
