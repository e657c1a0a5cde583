#include "setup/install_layout.h"

#include "platform/settings_store.h"

#include <cstdlib>

const std::vector<std::string>& InstallFolders() {
    static const std::vector<std::string> folders = {"Program", "MySite", "Log",
                                                     "Cache",   "Etc",    "Redist"};
    return folders;
}

std::string DefaultInstallFolder() {
    const char* home = std::getenv("HOME");
    return JoinPath(home != nullptr ? home : "", "Veltrane");
}

std::string DefaultGroupName() {
    return "Veltrane";
}

InstallRecord ReadInstallRecord(const SettingsStore& store) {
    return {store.ReadString("Start", "InstallPath", ""),
            store.ReadString("Start", "InstallGroup", "")};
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
