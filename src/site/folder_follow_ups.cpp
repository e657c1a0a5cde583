/*
 * Hands out what a folder is owed and forgets it in the same step, so a second Take returns empty
 * dues.
 */
#include "site/folder_follow_ups.h"

FolderDues FolderFollowUps::Take(const std::string& folder) {
    const auto owed = m_owed.find(folder);
    if (owed == m_owed.end())
        return {};
    FolderDues dues = std::move(owed->second);
    m_owed.erase(owed);
    return dues;
}

std::vector<std::string> FolderFollowUps::Folders() const {
    std::vector<std::string> folders;
    for (const auto& [folder, dues] : m_owed)
        folders.push_back(folder);
    return folders;
}
