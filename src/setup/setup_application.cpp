/*
 * Creates the application object, choosing between a windowless and a widget one from the raw
 * arguments, since the command line parser needs that object to exist first.
 */
#include "setup/setup_application.h"

#include "platform/toolkit_translations.h"

#include <QApplication>
#include <string>

// argc is a reference because Qt keeps referring to it, so the caller's variable must outlive the
// object.
std::unique_ptr<QCoreApplication> MakeSetupApplication(int& argc, char** argv, const char* name) {
    bool windowless = false;
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"--unattended", "--help", "-h", "--help-all", "--version", "-v"})
            windowless = windowless || std::string(argv[i]) == option;
    std::unique_ptr<QCoreApplication> application =
        windowless ? std::make_unique<QCoreApplication>(argc, argv)
                   : std::make_unique<QApplication>(argc, argv);
    Q_INIT_RESOURCE(setup_pictures);
    InstallToolkitTranslations(*application);
    QCoreApplication::setApplicationName(name);
    return application;
}
