#pragma once

#include <QCoreApplication>
#include <memory>

// The application object of setup and uninstal: windowless for an unattended run and for the
// help, so that neither needs a display; the toolkit's texts in Japanese.
std::unique_ptr<QCoreApplication> MakeSetupApplication(int& argc, char** argv, const char* name);
