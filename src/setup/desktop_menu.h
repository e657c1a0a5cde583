#pragma once

#include <string>
#include <vector>

// A program group of the desktop menu, as the freedesktop menu files make one: the entries in
// $XDG_DATA_HOME/applications/GROUP/, a submenu in $XDG_CONFIG_HOME/menus/applications-merged/
// and its directory entry in $XDG_DATA_HOME/desktop-directories/.
struct MenuEntry {
    // The entry's file name without ".desktop".
    std::string id;
    std::string name;
    // A program to start (Type=Application), or else a URL to open (Type=Link).
    std::string program;
    std::string url;
    std::string mimeType;
};

struct MenuFiles {
    std::string entriesFolder;
    std::vector<std::string> entries;
    std::string menuFile;
    std::string directoryFile;
};

std::string XdgDataHome();
std::string XdgConfigHome();

// Where the files of `group` with `entries` go.
MenuFiles MenuFilesFor(const std::string& group, const std::vector<MenuEntry>& entries);

// The texts of the files.
std::string DesktopEntryText(const MenuEntry& entry);
std::string MenuFileText(const std::string& group, const std::vector<MenuEntry>& entries);
std::string DirectoryEntryText(const std::string& group);

// The groups of the menu: the folders in $XDG_DATA_HOME/applications.
std::vector<std::string> ExistingMenuGroups();

// Regenerates the MIME database in `mimeFolder` from its package files, so that a new file type
// is known at once.
void UpdateMimeDatabase(const std::string& mimeFolder);
