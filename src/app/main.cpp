/*
 * Answers the help and version switches and reports a missing display before the toolkit starts,
 * then builds the application, lets Start handle the command line and runs the event loop.
 */
#include "app/program_usage.h"
#include "app/veltrane_app.h"
#include "app/command_line.h"
#include "platform/settings_store.h"
#include "platform/toolkit_translations.h"
#include "ui/version_info.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// An unset variable reads as empty, since a std::string must not be built from a null pointer.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the toolkit starts, as it needs a display.
    const std::vector<std::string> given(argv + 1, argv + argc);
    const CommandLineInfo early = ParseCommandLine(given);
    if (early.showHelp || early.showVersion) {
        std::fputs((early.showHelp ? UsageText() : VersionReport()).c_str(), stdout);
        return 0;
    }
    const std::string problem = DisplayProblem(given, Variable);
    if (!problem.empty()) {
        std::fputs(problem.c_str(), stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Veltrane");
    QApplication::setOrganizationName("Brackenby");
    QApplication::setApplicationVersion(QString::fromStdString(ProgramVersionText()));
    InstallToolkitTranslations(application);
    // The command line is read a second time because QApplication takes out the options it handles
    // itself, such as -platform.
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    SettingsStore store;
    CVeltraneApp app(store);
    if (!app.Start(ParseCommandLine(arguments)))
        return 1;
    const int status = QApplication::exec();
    // Reached only after the event loop has ended; a failed Start returns without saving.
    app.SaveSettings();
    return status;
}
