#pragma once

#include <string>
#include <vector>

// A folder's exclusion file as the exclusion page edits it: every line as it stands ("*name" or
// "name"). The file may be UTF-8 or code page 932; empty lines are dropped.
std::vector<std::string> ReadExclusionLines(const std::string& path);

// Replaces the file with the lines, each ended by CR LF, in UTF-8. False when it could not be
// written.
bool WriteExclusionLines(const std::string& path, const std::vector<std::string>& lines);
