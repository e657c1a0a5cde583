#pragma once

#include <string>
#include <vector>

// The names a folder's exclusion file keeps out of a run: a line "*name" excludes the name for
// good, a line "name" only while full traversal is off. Lines end in CR LF or LF; the file may
// be UTF-8 or code page 932. Empty lines name nothing.
std::vector<std::string> ParseExclusionText(const std::string& bytes, bool fullTraversal);

// The names excluded by the file `fileName` in `folder`; none when the file is missing or
// cannot be read, or when the name leads out of the folder.
std::vector<std::string> ReadExclusionFile(const std::string& folder, const std::string& fileName,
                                           bool fullTraversal);
