#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path() + "/" + relative.
    std::string operator/(const std::string& relative) const;

  private:
    std::string m_path;
};

// Writes `bytes` to `path`, creating missing parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Points the settings store at a file of its own for the life of the object.
class ScopedSettingsFile {
  public:
    ScopedSettingsFile();
    ~ScopedSettingsFile();
    const std::string& FileName() const { return m_file; }

  private:
    TempDir m_dir;
    std::string m_file;
    std::string m_previous;
    bool m_hadPrevious = false;
};
