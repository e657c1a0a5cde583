#pragma once

#include <string>
#include <vector>

// The files and folders setup made, kept in the installation folder, so that uninstal removes
// exactly those and asks before it touches anything else. One line an entry: "F digest path"
// (a file with the SHA-256 of what setup wrote to it) or "D path" (folders setup created, in
// the order it created them).
class InstallManifest {
  public:
    static std::string PathIn(const std::string& installFolder);

    // Reads the manifest of an earlier installation; a missing file is an empty manifest.
    bool Load(const std::string& path);
    bool Save(const std::string& path) const;

    // Records that setup writes `bytes` to `path`.
    void AddFile(const std::string& path, const std::string& bytes);
    void AddFolder(const std::string& path);
    // Whether `path` still holds what setup wrote there. A file changed since, or one the
    // manifest names without a digest, is the user's.
    bool StillAsWritten(const std::string& path) const;

    std::vector<std::string> Files() const;
    const std::vector<std::string>& Folders() const { return m_folders; }

  private:
    struct File {
        std::string path;
        std::string digest;
    };
    const File* Find(const std::string& path) const;

    std::vector<File> m_files;
    std::vector<std::string> m_folders;
};

// Creates `folder` and each missing parent, parents first, adding each one it creates to the
// manifest. False with errno set when one cannot be made (a file in the way, no permission).
bool MakeFolders(const std::string& folder, InstallManifest& manifest);
