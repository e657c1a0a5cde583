/*
 * Finds folders by cutting the executable's path and, for data, chooses between a place beside the
 * program and the XDG folders. The choice needs both the folder name and a successful trial file,
 * and is made once per process. The functions that take a path work on that path, while the short
 * forms at the end feed them the path of the running executable.
 */
#include "platform/data_folders.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

std::string ParentFolder(const std::string& executablePath) {
    return DataFolder(executablePath, "");
}

// Asking access() would go by the mode bits; a read-only mount or root on a system folder
// would answer wrongly, so a file is made and removed.
bool TakesNewFile(const std::string& folder) {
    // An empty folder would put the probe into the current directory and answer for the wrong
    // place.
    if (folder.empty())
        return false;
    std::string probe = folder + ".veltrane-probe-XXXXXX";
    // mkstemp replaces the X characters in place, so probe then holds the real name that unlink
    // needs.
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool BesideProgram() {
    // Tried once and kept, so the folders cannot end up split between both places if the parent's
    // permissions change during a run.
    static const bool beside = KeepsDataBeside(ExecutablePath());
    return beside;
}

// A first run of an installed program finds none of its folders yet.
std::string Placed(const std::string& besideName, const std::string& xdgFolder) {
    std::string folder = BesideProgram() ? DataFolder(ExecutablePath(), besideName) : xdgFolder;
    std::error_code ignored;
    // A failure here is not reported; the caller gets the path anyway and meets the error when it
    // uses the folder.
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace

std::string ExecutablePath() {
    // The link is read with an error code instead of an exception; on failure the empty path makes
    // KeepsDataBeside false, which leads to the XDG folders.
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ProgramFolder(const std::string& executablePath) {
    const auto cut = executablePath.rfind('/');
    return cut == std::string::npos ? std::string() : executablePath.substr(0, cut + 1);
}

// Cuts twice: "/opt/A/Program/veltrane" becomes "/opt/A/Program/", loses its last separator, and
// is cut again to "/opt/A/" before the name is added.
std::string DataFolder(const std::string& executablePath, const std::string& name) {
    std::string folder = ProgramFolder(executablePath);
    if (!folder.empty())
        folder.pop_back();
    const auto cut = folder.rfind('/');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    return folder + name;
}

bool KeepsDataBeside(const std::string& executablePath) {
    const std::string folder = ProgramFolder(executablePath);
    // The name is tested first, so no probe file is made beside a program that lies in any other
    // folder.
    return folder.ends_with("/Program/") && TakesNewFile(ParentFolder(executablePath));
}

std::string XdgBaseFolder(const char* variable, const char* homeFallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/" + homeFallback;
}

std::string XdgFolder(const char* variable, const char* homeFallback) {
    return XdgBaseFolder(variable, homeFallback) + "/veltrane";
}

std::string ShippedFile(const std::string& executablePath, const std::string& name) {
    const std::string own = ProgramFolder(executablePath) + name;
    std::error_code error;
    if (std::filesystem::exists(own, error))
        return own;
    return DataFolder(executablePath, "share/veltrane/" + name);
}

std::string MySiteFolder() {
    return Placed("MySite", XdgFolder("XDG_DATA_HOME", ".local/share") + "/MySite");
}
std::string LogFolder() {
    return Placed("Log", XdgFolder("XDG_STATE_HOME", ".local/state") + "/Log");
}
std::string CacheFolder() {
    return Placed("Cache", XdgFolder("XDG_CACHE_HOME", ".cache"));
}
std::string ProgramFolder() {
    return ProgramFolder(ExecutablePath());
}
std::string ShippedFile(const std::string& name) {
    return ShippedFile(ExecutablePath(), name);
}
