/*
 * Collects folders and written names in sorted sets, so repeated entries merge and a walk can ask
 * which way to descend.
 */
#include "site/folder_scope.h"

void FolderScope::AddName(const std::string& folder, const std::string& name) {
    m_folders.insert(folder);
    m_names.emplace(folder, name);
}

void FolderScope::Merge(const FolderScope& other) {
    m_folders.insert(other.m_folders.begin(), other.m_folders.end());
    m_names.insert(other.m_names.begin(), other.m_names.end());
}

bool FolderScope::Leads(const std::string& folder) const {
    if (folder.empty())
        return !m_folders.empty();
    if (Covers(folder))
        return true;
    // Everything below "a" sorts together from "a/" on; "a-b" sorts before it.
    const std::string below = folder + "/";
    // The first path not before "a/" decides: with "a-b" and "a/c" it is "a/c", so "a" leads on.
    const auto next = m_folders.lower_bound(below);
    return next != m_folders.end() && next->compare(0, below.size(), below) == 0;
}
