/*
 * Keeps the list of files and folders that an installation made, stored as one "F /path" or "D
 * /path" line each. MakeFolders feeds it while creating folders, and Save and Load carry it
 * between runs. Both lists hold a path once, in the order of first adding.
 */
#include "setup/install_manifest.h"

#include "platform/file_contents.h"
#include "setup/install_layout.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

void AddOnce(std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end())
        list.push_back(path);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string InstallManifest::PathIn(const std::string& installFolder) {
    return JoinPath(installFolder, ".veltrane-install");
}

bool InstallManifest::Load(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return errno == ENOENT;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A last line without a line end stops at the end of the bytes.
        const std::size_t end = std::min(bytes.find('\n', pos), bytes.size());
        const std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        // Skips what is not a letter, a blank and an absolute path. Accepted lines are added to
        // the entries already held.
        if (line.size() < 3 || line[1] != ' ' || line[2] != '/')
            continue;
        if (line[0] == 'F')
            AddFile(line.substr(2));
        else if (line[0] == 'D')
            AddFolder(line.substr(2));
    }
    return true;
}

bool InstallManifest::Save(const std::string& path) const {
    std::string bytes;
    for (const std::string& folder : m_folders)
        bytes += "D " + folder + "\n";
    for (const std::string& file : m_files)
        bytes += "F " + file + "\n";
    return ReplaceFile(path, bytes, 0644);
}

void InstallManifest::AddFile(const std::string& path) {
    AddOnce(m_files, path);
}

void InstallManifest::AddFolder(const std::string& path) {
    AddOnce(m_folders, path);
}

bool InstallManifest::HasFile(const std::string& path) const {
    return std::find(m_files.begin(), m_files.end(), path) != m_files.end();
}

bool MakeFolders(const std::string& folder, InstallManifest& manifest) {
    // Starts behind the leading "/", so "/a/b" is tried as "/a" and then "/a/b".
    std::size_t pos = 1;
    while (pos <= folder.size()) {
        const std::size_t end = std::min(folder.find('/', pos), folder.size());
        const std::string part = folder.substr(0, end);
        pos = end + 1;
        if (part.empty() || IsFolder(part))
            continue;
        if (mkdir(part.c_str(), 0755) != 0)
            return false;
        // Only folders made here are recorded, parents before children; those that existed earlier
        // stay out. After a failure the ones already made remain in the manifest.
        manifest.AddFolder(part);
    }
    return true;
}
