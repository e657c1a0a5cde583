#pragma once

#include <functional>
#include <string>
#include <vector>

// What `veltrane --help` prints.
std::string UsageText();
// What `veltrane --version` prints: the version, then the libraries the program runs on.
std::string VersionReport();
// Why the program cannot open its window, or empty when it can try: no display is named and
// no other window system was asked for. `variable` reads the environment.
std::string DisplayProblem(const std::vector<std::string>& arguments,
                           const std::function<std::string(const char*)>& variable);
