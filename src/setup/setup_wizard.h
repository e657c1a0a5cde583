/*
 * Declares the setup window, which is at once the page sequence and the receiver of the steps'
 * progress reports. Page input ends up in one InstallChoice, which is handed to InstallSteps when
 * the installation starts.
 */
#pragma once

#include "setup/install_layout.h"
#include "setup/install_steps.h"
#include "setup/qt_setup_questions.h"

#include <QWizard>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QCheckBox;
class SettingsStore;

// The six pages: welcome, installation folder, setup type, custom, group, progress. The last
// one runs the installation steps one event-loop turn apart.
class SetupWizard : public QWizard, private InstallProgress {
    Q_OBJECT
  public:
    // QWizard starts at the page with the lowest id, so Welcome has to stay first.
    enum PageId { Welcome, Folder, Type, Custom, Group, Progress };

    SetupWizard(SettingsStore& store, QWidget* owner = nullptr);
    ~SetupWizard() override;

    InstallChoice& Choice() { return m_choice; }
    // The folder and group as the pages show them now.
    InstallRecord Record() const;
    // Meaningful once the wizard has finished; it stays false after a cancelled or failed
    // installation.
    bool StartProgram() const { return m_startProgram; }

    int nextId() const override;
    bool validateCurrentPage() override;

  private:
    QWizardPage* MakeWelcomePage();
    QWizardPage* MakeFolderPage();
    QWizardPage* MakeTypePage();
    QWizardPage* MakeCustomPage();
    QWizardPage* MakeGroupPage();
    QWizardPage* MakeProgressPage();
    bool CheckFolder();
    bool CheckGroup();
    void ApplyType();
    void StartInstallation();
    void RunStep(int step);
    void AddLine(const std::string& line) override;
    void ShowFiles(const std::vector<std::string>& names) override;

    SettingsStore& m_store;
    QtSetupQuestions m_questions{this};
    InstallChoice m_choice;
    QLineEdit* m_folderEdit = nullptr;
    QRadioButton* m_standard = nullptr;
    QRadioButton* m_minimum = nullptr;
    QRadioButton* m_custom = nullptr;
    QCheckBox* m_programBox = nullptr;
    QCheckBox* m_extrasBox = nullptr;
    QLineEdit* m_groupEdit = nullptr;
    QListWidget* m_groupList = nullptr;
    QLabel* m_progressText = nullptr;
    QListWidget* m_progressList = nullptr;
    // Null until the installation starts. It refers to m_questions and to this wizard, so it must
    // not outlive either; declared after m_questions, it is destroyed first.
    std::unique_ptr<InstallSteps> m_steps;
    bool m_startProgram = false;
    // True after the last step succeeded, and the only state in which the progress page lets the
    // wizard close as accepted.
    bool m_done = false;
};
