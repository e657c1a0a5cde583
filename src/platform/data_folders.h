#pragma once

#include <string>

// Where the program keeps its data: the parent of the folder that holds the executable holds
// MySite (site documents), Log (transfer logs) and Cache; the program's own folder holds the
// server lists.

// Full path of the running executable.
std::string ExecutablePath();

// The executable's path cut after its folder's parent separator, with `name` appended:
// "/opt/A/Program/veltrane" and "Log" give "/opt/A/Log".
std::string DataFolder(const std::string& executablePath, const std::string& name);

// The folder that holds the executable, with its trailing separator.
std::string ProgramFolder(const std::string& executablePath);

std::string MySiteFolder();
std::string LogFolder();
std::string CacheFolder();
std::string ProgramFolder();
