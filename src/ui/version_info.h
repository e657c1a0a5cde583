#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

// Four version numbers, most significant first.
using VersionParts = std::array<std::uint16_t, 4>;

// The version record of a program. Programs here carry no version resource: the running
// program's record is made by the build from the project's version.
class CVersionInfo {
  public:
    CVersionInfo(VersionParts fileVersion, VersionParts productVersion,
                 std::map<std::string, std::string> strings);
    // The running program.
    static const CVersionInfo& Program();

    // "%d.%d.%d.%d".
    std::string FileVersionText() const;
    // "%05d.%05d.%05d.%05d": plain string order is the order of the versions.
    std::string FileVersionKey() const;
    std::string ProductVersionText() const;
    const VersionParts& ProductVersionParts() const { return m_product; }
    // False when the record has no such value ("LegalCopyright", "ProductName", ...).
    bool StringValue(const std::string& key, std::string& value) const;

  private:
    VersionParts m_file;
    VersionParts m_product;
    std::map<std::string, std::string> m_strings;
};

// "Veltrane Version 2.1.5", and with a fourth number n the letter n + 64 after it: "2.1.5B".
std::string VersionWindowLine(const VersionParts& product);
// The program's version as the command line prints it: "0.1.0" (with ".n" when n is not 0).
std::string ProgramVersionText();
// The libraries the program runs on, one per line: the toolkit, the FTP client library with
// what it carries, the code page conversion, then "FTPコマンドサポート".
std::string LibraryInfoText();
