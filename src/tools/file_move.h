#pragma once

#include <string>

// Moving a file out of the way without ever replacing another one.
enum class MoveOutcome {
    Moved,
    NoFreeName, // the name and every duplicate name up to 999 are taken
    NoFolder,   // the target folder could not be made
    Failed,
};

// Moves `from` to `to` unless `to` exists; across file systems by copy, then removal.
// Sets `exists` when the target's name was taken.
bool MoveWithoutReplacing(const std::string& from, const std::string& to, bool& exists);

// Moves `folder` + `name` into `target` (a folder, "/" at its end or not) under its own name,
// else under "重複 (n) ～ " + name for the first free n from 1 to 999. `movedTo` gets the new
// path.
MoveOutcome MoveIntoFolder(const std::string& folder, const std::string& name,
                           const std::string& target, std::string* movedTo = nullptr);

// The same into the folder "未使用" beside the file, made when missing.
MoveOutcome MoveToUnusedFolder(const std::string& folder, const std::string& name,
                               std::string* movedTo = nullptr);
