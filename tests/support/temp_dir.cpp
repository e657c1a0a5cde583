/*
 * Gives tests disk space and a settings location bound to the life of an object.
 * ScopedSettingsFile names a file inside its own TempDir and exports that name through
 * VELTRANE_SETTINGS, so the state it changes is the environment of the whole process. Its
 * destructor body restores the variable first; the folder goes afterwards, with the member m_dir.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "veltrane-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and pattern
    // holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    // With an error_code, remove_all reports a failed deletion there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
    return m_path + "/" + relative;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

ScopedSettingsFile::ScopedSettingsFile() : m_file(m_dir / "Veltrane.conf") {
    // m_hadPrevious is kept apart from the text, so a variable that was set but empty is restored
    // as empty and not unset.
    if (const char* previous = std::getenv("VELTRANE_SETTINGS")) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    setenv("VELTRANE_SETTINGS", m_file.c_str(), 1);
}

ScopedSettingsFile::~ScopedSettingsFile() {
    if (m_hadPrevious)
        setenv("VELTRANE_SETTINGS", m_previous.c_str(), 1);
    else
        unsetenv("VELTRANE_SETTINGS");
}
