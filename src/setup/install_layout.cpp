/*
 * Holds the names and settings keys that describe an installation, along with the path and
 * group-name helpers built around them. The record is read and written under the same "Start"
 * keys, so a change to one side needs the other.
 */
#include "setup/install_layout.h"

#include "platform/settings_store.h"

#include <cstdlib>

const std::vector<std::string>& InstallFolders() {
    static const std::vector<std::string> folders = {"Program", "MySite", "Log",
                                                     "Cache",   "Etc",    "Redist"};
    return folders;
}

InstallRecord ReadInstallRecord(const SettingsStore& store) {
    return {store.ReadString("Start", "InstallPath", ""),
            store.ReadString("Start", "InstallGroup", "")};
}

InstallRecord ProposedInstallRecord(const SettingsStore& store) {
    InstallRecord record = ReadInstallRecord(store);
    // Folder and group are filled in separately: a recorded folder is kept even when only the
    // group is missing.
    if (record.folder.empty()) {
        const char* home = std::getenv("HOME");
        record.folder = JoinPath(home != nullptr ? home : "", "Veltrane");
    }
    if (record.group.empty())
        record.group = "Veltrane";
    return record;
}

void WriteInstallRecord(SettingsStore& store, const InstallRecord& record) {
    store.WriteString("Start", "InstallPath", record.folder);
    store.WriteString("Start", "InstallGroup", record.group);
}

void WriteUninstallEntry(SettingsStore& store, const std::string& installFolder) {
    store.WriteString("Uninstall/Veltrane", "DisplayName", "Veltrane");
    store.WriteString("Uninstall/Veltrane", "UninstallString",
                      JoinPath(installFolder, "Program/uninstal"));
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // "/a" and "/a/" both give "/a/b" for "b". An empty folder gives the name alone, not a path
    // from the root.
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool IsUsableGroupName(const std::string& group) {
    if (group.empty() || group == "." || group == "..")
        return false;
    for (const char c : group)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}
