#pragma once

#include <string>

// The rule for local symbolic links, the mirror's and the HTML tools' alike: a link is followed
// only to a file inside the site's root. A link to a folder could lead round in a loop or out of
// the root, and one to a file outside would publish or rewrite that file.
// `realRoot` is the root as its links resolve, with or without "/" at its end; `targetIsFolder`
// tells what the link at `path` leads to.
bool LeadsOutOfRoot(const std::string& path, bool targetIsFolder, const std::string& realRoot);
