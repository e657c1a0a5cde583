#pragma once

#include <string>

// Moves a file or folder to the desktop's trash (the freedesktop.org trash: a "files" entry and
// an "info/*.trashinfo" record, so the desktop's trash can restore it). The home trash
// ($XDG_DATA_HOME/Trash) is used for paths on its file system, else "$topdir/.Trash-$uid" of
// the path's mount point. False, with nothing moved, when neither can take it.
bool MoveToTrash(const std::string& path);
