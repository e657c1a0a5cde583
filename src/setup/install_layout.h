#pragma once

#include <string>
#include <vector>

class SettingsStore;

// What setup makes and uninstal undoes: the folders below the installation folder, the program
// group in the desktop menu, and the records in the settings store.

// The folders below the installation folder, in the order setup fills them; "Redist" is made
// empty.
const std::vector<std::string>& InstallFolders();

// The installation folder and the program group, as the settings store's "Start" group
// records them.
struct InstallRecord {
    std::string folder;
    std::string group;
};
InstallRecord ReadInstallRecord(const SettingsStore& store);
// What setup proposes: the recorded folder and group, else ~/Veltrane and "Veltrane".
InstallRecord ProposedInstallRecord(const SettingsStore& store);
void WriteInstallRecord(SettingsStore& store, const InstallRecord& record);

// The system's list of installed software: "Uninstall/Veltrane" with DisplayName and the
// uninstaller's path.
void WriteUninstallEntry(SettingsStore& store, const std::string& installFolder);

// `folder` joined with `name` by exactly one "/".
std::string JoinPath(const std::string& folder, const std::string& name);

// Whether `group` can name a menu folder: not empty, no "/", not "." or "..", no control
// character.
bool IsUsableGroupName(const std::string& group);
