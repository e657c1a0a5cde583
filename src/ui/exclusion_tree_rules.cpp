/*
 * Decides an entry's state from its name, the site's rules and the folder's exclusion lines, and
 * makes the reverse change to those lines when a state moves. It works on strings alone; reading,
 * writing and display are left to the callers.
 */
#include "ui/exclusion_tree_rules.h"

#include "platform/text_utils.h"

#include <algorithm>

ExclusionState ClassifyEntry(const std::string& name, const ExclusionRules& rules,
                             std::vector<std::string>& lines) {
    if (EqualsIgnoreAsciiCase(name, rules.exclusionFileName)) {
        return kExclusionFileItself;
    }
    if (MatchesTypeList(name, rules.excludedNames)) {
        return kExcludedByType;
    }
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        std::string lineName;
        const ExclusionState state = ClassifyLeftoverLine(*line, lineName);
        if (EqualsIgnoreAsciiCase(lineName, name)) {
            // Erasing invalidates the iterator, so the function returns straight away with the
            // state taken beforehand. Any further line for the same name remains in `lines`.
            lines.erase(line);
            return state;
        }
    }
    return kIncluded;
}

ExclusionState ClassifyLeftoverLine(const std::string& line, std::string& name) {
    // The empty test comes first because front() needs a character. Just one "*" is removed: "**x"
    // gives the name "*x".
    const bool permanent = !line.empty() && line.front() == '*';
    name = permanent ? line.substr(1) : line;
    return permanent ? kPermanentlyExcluded : kTemporarilyExcluded;
}

std::string ExclusionLine(const std::string& name, ExclusionState state) {
    return state == kPermanentlyExcluded ? "*" + name : name;
}

void MoveExclusion(std::vector<std::string>& lines, const std::string& name, ExclusionState from,
                   ExclusionState to) {
    if (from == kTemporarilyExcluded || from == kPermanentlyExcluded) {
        // The old line is compared with its marker, so leaving the temporary state does not touch
        // a "*name" line. Moving a.txt from 3 to 4 turns {"a.txt", "b"} into {"b", "*a.txt"}.
        const std::string old = ExclusionLine(name, from);
        std::erase_if(lines,
                      [&old](const std::string& line) { return EqualsIgnoreAsciiCase(line, old); });
    }
    if (to == kTemporarilyExcluded || to == kPermanentlyExcluded) {
        lines.push_back(ExclusionLine(name, to));
    }
}

int ExclusionImage(bool folder, bool onlyInFile, ExclusionState state, bool ascii) {
    if (onlyInFile) {
        return state == kPermanentlyExcluded ? 9 : 8;
    }
    if (folder) {
        return state == kIncluded ? 0 : state == kTemporarilyExcluded ? 2 : 3;
    }
    if (state == kIncluded) {
        return ascii ? 5 : 4;
    }
    return state == kTemporarilyExcluded ? 6 : 7;
}
