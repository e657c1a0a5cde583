#pragma once

#include <string>
#include <vector>

class SettingsStore;
class SetupQuestions;

// Removes what setup made: the files and folders its manifest names, the program group, the
// file type, and the program's settings. Files setup did not write (a user's own site
// documents, the logs), or changed since, are removed only when the user says so.
class Uninstaller {
  public:
    Uninstaller(SettingsStore& store, SetupQuestions& questions);
    // False when there is no record of an installation.
    bool Uninstall();

  private:
    bool IsWhereSetupWrites(const std::string& path, const std::string& installFolder) const;
    std::vector<std::string> OtherEntries(const std::string& installFolder) const;
    void RemoveFile(const std::string& path);
    void RemoveFolders(const std::string& installFolder);
    void RemoveMimeDatabase();

    SettingsStore& m_store;
    SetupQuestions& m_questions;
    std::vector<std::string> m_files;
    std::vector<std::string> m_folders;
    std::string m_group;
};
