#pragma once

#include <string>
#include <vector>

class SettingsStore;

// The recent-file list: at most four site documents, newest first, stored as File1..File4 in
// the group "Veltrane/Recent File List".
class CRecentFileList {
  public:
    static constexpr int kSize = 4;

    void Load(const SettingsStore& store);
    void Save(SettingsStore& store) const;

    // Puts `path` on top; an entry naming the same file moves up instead of appearing twice.
    void Add(const std::string& path);
    void Remove(const std::string& path);

    const std::vector<std::string>& Entries() const { return m_entries; }

  private:
    std::vector<std::string> m_entries;
};

// The absolute, normalised form of a path, so two spellings of one file compare equal.
std::string NormalPath(const std::string& path);
