#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the exclusion page sees an entry of a local folder.
enum ExclusionState {
    kIncluded = 0,
    kExclusionFileItself = 1,
    kExcludedByType = 2,
    kTemporarilyExcluded = 3,
    kPermanentlyExcluded = 4,
};

// What the page needs of the site to classify names.
struct ExclusionRules {
    std::string exclusionFileName;
    std::string excludedNames; // ";"-separated type keys and whole names
    std::string asciiTypes;
};

// The state of the entry `name`, first rule that applies: the exclusion file itself, excluded
// by type, a line of the folder's exclusion file ("*name" permanent, "name" temporary, letter
// case ignored; the matching line is taken out of `lines`), else included.
ExclusionState ClassifyEntry(const std::string& name, const ExclusionRules& rules,
                             std::vector<std::string>& lines);

// The state of a line that matched no entry: permanent for "*name", else temporary; `name`
// gets the line without its "*".
ExclusionState ClassifyLeftoverLine(const std::string& line, std::string& name);

// The exclusion file's line for `name` in `state` (3 or 4).
std::string ExclusionLine(const std::string& name, ExclusionState state);

// Moves `name` from `from` (0, 3 or 4) to `to` (0, 3 or 4) in the lines: the line of the old
// state is removed (ignoring letter case; a missing line is no error) and the line of the new
// one appended.
void MoveExclusion(std::vector<std::string>& lines, const std::string& name, ExclusionState from,
                   ExclusionState to);

// The image of a tree item (0..9); `onlyInFile` for names that exist only in the exclusion
// file. The selected image of an included folder is 1, of every other item its image.
int ExclusionImage(bool folder, bool onlyInFile, ExclusionState state, bool ascii);
