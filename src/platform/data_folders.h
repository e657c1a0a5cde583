#pragma once

#include <string>

// Where the program keeps its data. A program in a folder named "Program" whose parent takes a
// new file (a build tree, a per-user installation) keeps MySite (site documents), Log (transfer
// logs) and Cache beside that folder. Anywhere else (a system installation, ~/.local/bin) the
// XDG base folders hold them: $XDG_DATA_HOME/veltrane/MySite, $XDG_STATE_HOME/veltrane/Log and
// $XDG_CACHE_HOME/veltrane. Files the program ships (the server lists, the guide) are read
// from its own folder, else from share/veltrane beside the folder of the executable.
// MySiteFolder, LogFolder and CacheFolder create the folder they name when it is missing.

// Full path of the running executable.
std::string ExecutablePath();

// The executable's path cut after its folder's parent separator, with `name` appended:
// "/opt/A/Program/veltrane" and "Log" give "/opt/A/Log".
std::string DataFolder(const std::string& executablePath, const std::string& name);

// The folder that holds the executable, with its trailing separator.
std::string ProgramFolder(const std::string& executablePath);

// Whether the data folders of the program at `executablePath` lie beside its folder: decided by
// the folder's name and by trying to create a file in its parent.
bool KeepsDataBeside(const std::string& executablePath);

// An XDG base folder: $variable, or $HOME/homeFallback when it is unset, empty or relative.
std::string XdgBaseFolder(const char* variable, const char* homeFallback);
// The program's folder in it: XdgBaseFolder + "/veltrane".
std::string XdgFolder(const char* variable, const char* homeFallback);

// Where a shipped file `name` of the program at `executablePath` is: its own folder when the
// file is there, else share/veltrane beside the executable's folder.
std::string ShippedFile(const std::string& executablePath, const std::string& name);

std::string MySiteFolder();
std::string LogFolder();
std::string CacheFolder();
std::string ProgramFolder();
std::string ShippedFile(const std::string& name);
