#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file-search pattern ("*" any run, "?" one character) matched without regard to letter
// case. A pattern ending in a plain three-letter extension also matches longer extensions that
// begin with it, as short-name matching does on the desktop the patterns come from: "*.htm"
// finds "a.html".
bool MatchesFilePattern(std::string_view pattern, std::string_view name);

// The items of a ";"-separated list, read with TakeToken; reading stops at the first empty
// item.
std::vector<std::string> ListItems(const std::string& list);
