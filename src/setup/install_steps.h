#pragma once

#include "setup/install_manifest.h"

#include <string>
#include <vector>

class SettingsStore;
class SetupQuestions;

// Where the steps report: the progress line, and the list of the files a step copies.
class InstallProgress {
  public:
    virtual ~InstallProgress() = default;
    virtual void AddLine(const std::string& line) = 0;
    virtual void ShowFiles(const std::vector<std::string>& names) = 0;
};

// What the wizard chose.
struct InstallChoice {
    std::string folder;
    std::string group;
    bool installProgram = true;
    bool extras = true;
};

// The installation steps, one at a time so that a window can turn its event loop in between:
// the program files, sample sites, logs, cache and etc folders, the program group with the
// uninstall entry, the Redist folder, and the completion.
class InstallSteps {
  public:
    static constexpr int kStepCount = 8;

    InstallSteps(const InstallChoice& choice, SettingsStore& store, SetupQuestions& questions,
                 InstallProgress& progress);

    // Runs step 1 to kStepCount; false when it failed and setup ends.
    bool Run(int step);
    // Whether the completion step chose to start the program.
    bool StartProgram() const { return m_startProgram; }
    std::string ProgramPath() const;

  private:
    bool CopyGroup(const std::string& folderName, const std::string& group);
    bool KeepsUsersFile(const std::string& group, const std::string& path) const;
    bool WriteFile(const std::string& path, const std::string& bytes, bool executable);
    bool MakeFolder(const std::string& path);
    void RegisterGroup();
    bool CopyFailed();
    bool Complete();

    InstallChoice m_choice;
    SettingsStore& m_store;
    SetupQuestions& m_questions;
    InstallProgress& m_progress;
    InstallManifest m_manifest;
    bool m_startProgram = false;
};
