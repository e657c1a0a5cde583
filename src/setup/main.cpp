/*
 * Entry point of setup, which either shows the wizard or installs unattended. Both paths build an
 * InstallChoice, have InstallSteps carry it out, and finally store the folder and group as the
 * install record. The unattended path runs the steps in a plain loop, while the wizard runs them
 * from its own event loop.
 */
#include "platform/settings_store.h"
#include "setup/background_window.h"
#include "setup/install_layout.h"
#include "setup/qt_setup_questions.h"
#include "setup/setup_application.h"
#include "setup/setup_wizard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QProcess>
#include <cstdio>
#include <memory>

namespace {

// An empty folder or group means the option was not given, and RunUnattended then takes the
// proposed value.
struct Options {
    bool unattended = false;
    QString folder;
    QString group;
};

class PrintedProgress : public InstallProgress {
  public:
    void AddLine(const std::string& line) override { std::printf("%s\n", line.c_str()); }
    // Nothing is lost by ignoring the list, as the copy step also reports each file through
    // AddLine.
    void ShowFiles(const std::vector<std::string>&) override {}
};

Options ParseOptions(const QCoreApplication& application) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Installs Veltrane for this user.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"unattended", "Install without questions, printing the progress lines."});
    parser.addOption({"folder", "Installation folder (default ~/Veltrane).", "DIR"});
    parser.addOption({"group", "Menu group (default Veltrane).", "NAME"});
    // process ends the program itself for help, version or an unknown option, so the return below
    // sees only valid options.
    parser.process(application);
    return {parser.isSet("unattended"), parser.value("folder"), parser.value("group")};
}

int RunUnattended(const Options& options) {
    SettingsStore store;
    const InstallRecord proposed = ProposedInstallRecord(store);
    InstallChoice choice;
    choice.folder = options.folder.isEmpty() ? proposed.folder : options.folder.toStdString();
    choice.group = options.group.isEmpty() ? proposed.group : options.group.toStdString();
    // Checked before any step runs, so a relative folder such as apps/veltrane ends with exit code
    // 2 and nothing installed; a failed step gives 1. The empty test must precede the [0] access.
    if (choice.folder.empty() || choice.folder[0] != '/' || !IsUsableGroupName(choice.group)) {
        std::fprintf(stderr, "setup: the folder must be absolute and the group a plain name\n");
        return 2;
    }
    PrintedSetupQuestions questions;
    PrintedProgress progress;
    InstallSteps steps(choice, store, questions, progress);
    bool ok = true;
    for (int step = 1; ok && step <= InstallSteps::kStepCount; ++step)
        ok = steps.Run(step);
    WriteInstallRecord(store, {choice.folder, choice.group});
    return ok ? 0 : 1;
}

int RunWizard() {
    SettingsStore store;
    BackgroundWindow background("Veltrane Ver " VELTRANE_VERSION " セットアップ");
    background.showMaximized();
    SetupWizard wizard(store, &background);
    wizard.setModal(false);
    wizard.show();
    // The background window stays open when the wizard closes, so the loop has to be ended
    // explicitly; finished comes for both completion and cancelling.
    QObject::connect(&wizard, &QWizard::finished, qApp, &QApplication::quit);
    QApplication::exec();
    WriteInstallRecord(store, wizard.Record());
    if (wizard.StartProgram()) {
        const QString program =
            QString::fromStdString(wizard.Choice().folder) + "/Program/veltrane";
        // Started detached so that the program outlives setup.
        QProcess::startDetached(program, {},
                                QString::fromStdString(wizard.Choice().folder) + "/Program");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> application = MakeSetupApplication(argc, argv, "setup");
    // Has to be set before parsing, because --version prints it and exits there.
    QCoreApplication::setApplicationVersion(VELTRANE_VERSION);
    const Options options = ParseOptions(*application);
    return options.unattended ? RunUnattended(options) : RunWizard();
}
