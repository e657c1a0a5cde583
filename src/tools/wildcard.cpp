/*
 * Matches file names against search patterns and splits pattern lists. A pattern is tried with
 * fnmatch as it stands; only when that fails and it ends in a plain three-letter extension is it
 * tried against longer extensions.
 */
#include "tools/wildcard.h"

#include "platform/text_utils.h"

#include <fnmatch.h>

namespace {

bool Matches(const std::string& pattern, const std::string& name) {
    // fnmatch would ask for a dot, but "*.*" has to match a name such as "README" too.
    return pattern == "*.*" || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

bool EndsInShortExtension(std::string_view pattern) {
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string_view::npos || pattern.size() - dot != 4)
        return false;
    return pattern.substr(dot + 1).find_first_of("*?[") == std::string_view::npos;
}

} // namespace

bool MatchesFilePattern(std::string_view pattern, std::string_view name) {
    const std::string p(pattern), n(name);
    if (Matches(p, n))
        return true;
    if (!EndsInShortExtension(pattern))
        return false;
    // For "*.htm" and "a.html" the first four characters of the last extension, ".htm", agree and
    // "*.htm*" matches; "a.htm.bak" fails on ".bak".
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos &&
           EqualsIgnoreAsciiCase(name.substr(dot, 4), pattern.substr(pattern.size() - 4)) &&
           Matches(p + "*", n);
}

std::vector<std::string> ListItems(const std::string& list) {
    std::vector<std::string> items;
    std::string rest = list, item;
    while (!rest.empty()) {
        TakeToken(rest, item, ';');
        item = Trim(item);
        if (item.empty())
            break;
        items.push_back(item);
    }
    return items;
}
