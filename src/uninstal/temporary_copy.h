#pragma once

#include <string>

// The uninstaller lives in the folder it removes, so it runs from a copy of itself in the
// temporary folder: a new file "~XXXXXX" made by mkstemp (no other user can have placed it),
// executable by its owner only. Empty when the copy cannot be made.
std::string CopySelfToTemporaryFolder();

// Whether `path` is such a copy, which removes itself when done.
bool IsTemporaryCopy(const std::string& path);
