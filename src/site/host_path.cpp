/*
 * Joins, trims and splits host paths as plain text; the host is never asked, and a ".." is
 * resolved only when it is the whole name.
 */
#include "site/host_path.h"

namespace {

bool IsAbsolute(const std::string& name, char separator) {
    // compare below would throw on an empty name, as position 1 lies past its end.
    if (name.empty())
        return false;
    return name[0] == separator || name.compare(1, 2, ":\\") == 0;
}

} // namespace

std::string JoinHostPath(const std::string& dir, const std::string& name, char separator) {
    if (IsAbsolute(name, separator))
        return name;
    if (name == "..") {
        const auto last = dir.rfind(separator);
        // "/www/a" gives "/www"; "/www" gives an empty parent, for which the separator stands in.
        const std::string parent = last == std::string::npos ? std::string() : dir.substr(0, last);
        return parent.empty() ? std::string(1, separator) : parent;
    }
    if (!dir.empty() && dir.back() == separator)
        return dir + name;
    return dir + separator + name;
}

std::string WithoutTrailingSeparator(std::string path, char separator) {
    // The colon test stops at "c:\", the size test at "/".
    while (path.size() > 1 && path.back() == separator && path[path.size() - 2] != ':')
        path.pop_back();
    return path;
}

HostPathParts SplitHostPath(const std::string& path, char separator) {
    const auto last = path.rfind(separator);
    // A bare "a.htm" is taken to lie in the root.
    if (last == std::string::npos)
        return {std::string(1, separator), path};
    HostPathParts parts{path.substr(0, last), path.substr(last + 1)};
    if (parts.folder.empty())
        parts.folder = separator;
    return parts;
}
