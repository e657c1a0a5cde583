/*
 * Keeps a program's version numbers and texts and formats them for display, comparison and the
 * command line. Program() supplies the running program's record, and the texts go through Format,
 * which takes the pattern from its caller. The free functions build the lines shown to the user
 * from these parts and from the libraries' own version texts.
 */
#include "ui/version_info.h"

#include "ftp/ftp_library.h"
#include "platform/codec_library.h"

#include <QtGlobal>

#include <cstdio>

namespace {

std::string Format(const char* pattern, const VersionParts& parts) {
    char text[48];
    // The parts are promoted to int, which suits %d, and a pattern with three conversions ignores
    // the fourth argument. The longest result, the window line with three five-digit parts, has 34
    // characters and fits the buffer.
    std::snprintf(text, sizeof text, pattern, parts[0], parts[1], parts[2], parts[3]);
    return text;
}

} // namespace

CVersionInfo::CVersionInfo(VersionParts fileVersion, VersionParts productVersion,
                           std::map<std::string, std::string> strings)
    : m_file(fileVersion), m_product(productVersion), m_strings(std::move(strings)) {}

const CVersionInfo& CVersionInfo::Program() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CVersionInfo program(
        {VELTRANE_VERSION_PARTS}, {VELTRANE_VERSION_PARTS},
        {{"ProductName", "Veltrane"},
         {"FileDescription", "Veltrane FTPｻｲﾄ同期転送"},
         {"LegalCopyright", "Copyright (C) 2026 Brackenby. All rights reserved."}});
    return program;
}

std::string CVersionInfo::FileVersionText() const {
    return Format("%d.%d.%d.%d", m_file);
}

std::string CVersionInfo::FileVersionKey() const {
    // Five digits hold the largest 16-bit part, 65535. Padding puts 9 before 10: "00009" sorts
    // before "00010", while "9" would sort after "10".
    return Format("%05d.%05d.%05d.%05d", m_file);
}

std::string CVersionInfo::ProductVersionText() const {
    return Format("%d.%d.%d.%d", m_product);
}

bool CVersionInfo::StringValue(const std::string& key, std::string& value) const {
    const auto found = m_strings.find(key);
    // `value` is left untouched when the key is missing.
    if (found == m_strings.end())
        return false;
    value = found->second;
    return true;
}

std::string VersionWindowLine(const VersionParts& product) {
    std::string line = Format("Veltrane Version %d.%d.%d", product);
    if (product[3] != 0)
        line += static_cast<char>(product[3] + 64);
    return line;
}

std::string ProgramVersionText() {
    const VersionParts& parts = CVersionInfo::Program().ProductVersionParts();
    std::string text = Format("%d.%d.%d", parts);
    if (parts[3] != 0)
        text += "." + std::to_string(parts[3]);
    return text;
}

std::string LibraryInfoText() {
    // qVersion() reports the Qt library loaded at run time, not the one compiled against.
    return std::string("Qt ") + qVersion() + "\n" + FtpLibraryVersionText() + "\n" + "iconv (" +
           CodecLibraryVersionText() + ")\n" + "FTPコマンドサポート\n";
}
