#include "platform/toolkit_translations.h"
#include "app/veltrane_app.h"
#include "cli/command_line.h"
#include "platform/settings_store.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Veltrane");
    QApplication::setOrganizationName("Brackenby");
    QApplication::setApplicationVersion(VELTRANE_VERSION);
    InstallToolkitTranslations(application);
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    SettingsStore store;
    CVeltraneApp app(store);
    if (!app.Start(ParseCommandLine(arguments)))
        return 1;
    const int status = QApplication::exec();
    app.SaveSettings();
    return status;
}
