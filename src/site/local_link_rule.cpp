/*
 * Decides by the resolved target whether a link is refused; a link that cannot be resolved, or an
 * unknown root, counts as leading out.
 */
#include "site/local_link_rule.h"

#include <climits>
#include <cstdlib>

bool LeadsOutOfRoot(const std::string& path, bool targetIsFolder, const std::string& realRoot) {
    char resolved[PATH_MAX];
    if (targetIsFolder || realRoot.empty() || !::realpath(path.c_str(), resolved))
        return true;
    // The closing "/" keeps "/srv/ab" from passing as inside "/srv/a".
    const std::string inside = realRoot.ends_with('/') ? realRoot : realRoot + "/";
    return std::string(resolved).compare(0, inside.size(), inside) != 0;
}
