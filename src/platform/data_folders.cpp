#include "platform/data_folders.h"

#include <filesystem>
#include <system_error>

std::string ExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ProgramFolder(const std::string& executablePath) {
    const auto cut = executablePath.rfind('/');
    return cut == std::string::npos ? std::string() : executablePath.substr(0, cut + 1);
}

std::string DataFolder(const std::string& executablePath, const std::string& name) {
    std::string folder = ProgramFolder(executablePath);
    if (!folder.empty())
        folder.pop_back();
    const auto cut = folder.rfind('/');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    return folder + name;
}

std::string MySiteFolder() {
    return DataFolder(ExecutablePath(), "MySite");
}
std::string LogFolder() {
    return DataFolder(ExecutablePath(), "Log");
}
std::string CacheFolder() {
    return DataFolder(ExecutablePath(), "Cache");
}
std::string ProgramFolder() {
    return ProgramFolder(ExecutablePath());
}
