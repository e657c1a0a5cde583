/*
 * Keeps the files setup wrote, with the digest of their bytes, and the folders it created, and
 * turns both lists into lines of text and back. Load adds the entries of a saved manifest;
 * AddFile, AddFolder and MakeFolders extend the lists in memory, and these additions reach the
 * manifest file only through Save. StillAsWritten hashes a file's present content and compares it
 * with the recorded digest.
 */
#include "setup/install_manifest.h"

#include "platform/file_contents.h"
#include "setup/install_layout.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr std::size_t kDigestLength = 64;

std::string DigestOf(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

bool IsDigest(const std::string& text) {
    return text.size() == kDigestLength &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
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
        const std::size_t end = std::min(bytes.find('\n', pos), bytes.size());
        const std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() < 3 || line[1] != ' ')
            continue;
        if (line[0] == 'D' && line[2] == '/') {
            AddFolder(line.substr(2));
        } else if (line[0] == 'F') {
            // "F /path", or a digest that is not one: a file that no longer holds setup's bytes.
            const std::size_t at = 2 + kDigestLength + 1;
            // The path of a digested line starts at 2 + 64 + 1 = 67, after "F ", the digest and a
            // space. Otherwise everything after "F " is taken as the path.
            const bool digested = line.size() > at && line[at - 1] == ' ' && line[at] == '/';
            const std::string path = digested ? line.substr(at) : line.substr(2);
            const std::string digest = digested ? line.substr(2, kDigestLength) : std::string();
            // The first line for a path wins. A digest field that is not lowercase hex, such as
            // the dashes Save writes, becomes an empty digest, which StillAsWritten never accepts.
            if (path[0] == '/' && !Find(path))
                m_files.push_back({path, IsDigest(digest) ? digest : std::string()});
        }
    }
    return true;
}

bool InstallManifest::Save(const std::string& path) const {
    std::string bytes;
    for (const std::string& folder : m_folders)
        bytes += "D " + folder + "\n";
    for (const File& file : m_files)
        bytes += "F " + (file.digest.empty() ? std::string(kDigestLength, '-') : file.digest) +
                 " " + file.path + "\n";
    return ReplaceFile(path, bytes, 0644);
}

void InstallManifest::AddFile(const std::string& path, const std::string& bytes) {
    const std::string digest = DigestOf(bytes);
    // A file written again gets its new digest in the old entry, so its path stays listed once.
    for (File& file : m_files)
        if (file.path == path) {
            file.digest = digest;
            return;
        }
    m_files.push_back({path, digest});
}

void InstallManifest::AddFolder(const std::string& path) {
    if (std::find(m_folders.begin(), m_folders.end(), path) == m_folders.end())
        m_folders.push_back(path);
}

// The pointer goes into m_files, so it is valid only until a file is added.
const InstallManifest::File* InstallManifest::Find(const std::string& path) const {
    for (const File& file : m_files)
        if (file.path == path)
            return &file;
    return nullptr;
}

bool InstallManifest::StillAsWritten(const std::string& path) const {
    const File* file = Find(path);
    std::string bytes;
    return file && !file->digest.empty() && ReadWholeFile(path, bytes) &&
           DigestOf(bytes) == file->digest;
}

std::vector<std::string> InstallManifest::Files() const {
    std::vector<std::string> paths;
    for (const File& file : m_files)
        paths.push_back(file.path);
    return paths;
}

// For "/a/b" the loop visits "/a", then "/a/b"; starting at 1 passes over the leading slash. A
// folder that already exists is not added to the manifest, so it does not count as made by setup.
// On failure the parents created so far stay, on disk and in the manifest.
bool MakeFolders(const std::string& folder, InstallManifest& manifest) {
    std::size_t pos = 1;
    while (pos <= folder.size()) {
        const std::size_t end = std::min(folder.find('/', pos), folder.size());
        const std::string part = folder.substr(0, end);
        pos = end + 1;
        if (part.empty() || IsFolder(part))
            continue;
        if (mkdir(part.c_str(), 0755) != 0)
            return false;
        manifest.AddFolder(part);
    }
    return true;
}
