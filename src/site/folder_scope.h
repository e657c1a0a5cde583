#pragma once

#include <set>
#include <string>
#include <utility>

// The folders a comparison looks into, as paths relative to its root ("" the root, "a/b"):
// the entries of a covered folder are compared; above them only the way down is walked.
class FolderScope {
  public:
    void Add(const std::string& folder) { m_folders.insert(folder); }
    // `name` in `folder` was written since the last pass (the folder is covered).
    void AddName(const std::string& folder, const std::string& name);
    void Merge(const FolderScope& other);
    bool Empty() const { return m_folders.empty(); }
    const std::set<std::string>& Folders() const { return m_folders; }

    bool Covers(const std::string& folder) const { return m_folders.count(folder) != 0; }
    // `folder` or a folder below it is covered.
    bool Leads(const std::string& folder) const;
    bool Written(const std::string& folder, const std::string& name) const {
        return m_names.count({folder, name}) != 0;
    }

  private:
    std::set<std::string> m_folders;
    std::set<std::pair<std::string, std::string>> m_names;
};
