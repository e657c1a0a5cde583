/*
 * Keeps the recent-file list in memory and copies it to and from numbered settings values. Paths
 * are compared in their normalised form, which is also the form Add stores.
 */
#include "app/recent_files.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr char kGroup[] = "Veltrane/Recent File List";

std::string ValueName(int index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

// Works on the text alone: "/a/./b/../c.vlt" becomes "/a/c.vlt", and symbolic links are not
// resolved. If no absolute form can be made, the path comes back unchanged.
std::string NormalPath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

void CRecentFileList::Load(const SettingsStore& store) {
    m_entries.clear();
    for (int index = 0; index < kSize; ++index) {
        const std::string path = store.ReadString(kGroup, ValueName(index), "");
        if (!path.empty())
            m_entries.push_back(path);
    }
}

void CRecentFileList::Save(SettingsStore& store) const {
    for (int index = 0; index < kSize; ++index) {
        // Slots past the end are removed, so a list that has shrunk leaves no old names for the
        // next Load.
        if (index < static_cast<int>(m_entries.size()))
            store.WriteString(kGroup, ValueName(index), m_entries[index]);
        else
            store.Remove(kGroup, ValueName(index));
    }
}

void CRecentFileList::Add(const std::string& path) {
    // This copy is made before anything is erased, so the argument may itself be an entry of the
    // list.
    const std::string normal = NormalPath(path);
    Remove(normal);
    m_entries.insert(m_entries.begin(), normal);
    if (m_entries.size() > kSize)
        m_entries.resize(kSize);
}

void CRecentFileList::Remove(const std::string& path) {
    const std::string normal = NormalPath(path);
    std::erase_if(m_entries,
                  [&normal](const std::string& entry) { return NormalPath(entry) == normal; });
}
