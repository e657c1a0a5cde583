#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// Readers that take a path read the input from a file of this process's own, removed at exit.
class FuzzFile {
  public:
    FuzzFile()
        : m_path((std::filesystem::temp_directory_path() /
                  ("veltrane-fuzz-" + std::to_string(getpid())))
                     .string()) {}
    ~FuzzFile() { std::remove(m_path.c_str()); }

    const std::string& Write(const std::uint8_t* data, std::size_t size) const {
        if (std::FILE* file = std::fopen(m_path.c_str(), "wb")) {
            std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
        return m_path;
    }

  private:
    std::string m_path;
};

inline const std::string& WriteFuzzFile(const std::uint8_t* data, std::size_t size) {
    static const FuzzFile file;
    return file.Write(data, size);
}
