#pragma once

#include <string>

// Reads a whole file; false with errno set when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// A text file a person may have written in UTF-8 or code page 932, as UTF-8 (DecodeText).
bool ReadTextFile(const std::string& path, std::string& text);

// Replaces `target` with `bytes` so that a reader sees the old file or the new one, never a
// half-written one: the bytes go to a temporary file beside it, reach the disk, and are renamed
// over it. The new file keeps the permissions of the one it replaces; a file made anew gets
// `newFileMode`. False with errno set on failure, leaving the old file as it was.
bool ReplaceFile(const std::string& target, const std::string& bytes, unsigned newFileMode);
// The mkostemp pattern of that temporary file: a hidden name in the target's folder, so that one
// a killed process left behind (a site's cache file, a page a tool rewrote) is never taken for a
// file of the site and uploaded.
std::string ReplacementTempPattern(const std::string& target);
