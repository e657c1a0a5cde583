/*
 * Settles which password a run logs on with and puts it into the site's connection in memory.
 * ChooseRunPassword stops at the first source that yields one; otherwise it only sets whether the
 * logon may use netrc.
 */
#include "cli/site_password.h"

#include "cli/netrc.h"
#include "ftp/ftp.h"
#include "ftp/transport_scheme.h"
#include "platform/file_contents.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

std::string SitePasswordVariable(const std::string& document) {
    std::string name = std::filesystem::path(document).stem().string();
    for (char& c : name) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Ranges are tested byte by byte, whatever the locale: a two-byte UTF-8 letter becomes two
        // underscores.
        c = !alnum ? '_' : c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return "VELTRANE_PASSWORD_" + name;
}

namespace {

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Without a line end, find_first_of gives npos and the whole file is taken. An empty file
    // gives an empty password and still succeeds.
    password = bytes.substr(0, bytes.find_first_of("\r\n"));
    return true;
}

// A variable set to nothing counts as unset, so the next source gets its turn.
const char* Environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value && *value ? value : nullptr;
}

} // namespace

bool ChooseRunPassword(CFtp& site, const std::string& document, const std::string& passwordFile,
                       std::string& error) {
    // A named file is final: if it cannot be read, the run fails instead of falling back on
    // another password.
    if (!passwordFile.empty())
        return ReadPasswordFile(passwordFile, site.Connection().password, error);
    if (!site.Connection().password.empty())
        return true;
    if (const char* value = Environment(SitePasswordVariable(document))) {
        site.Connection().password = value;
    } else if (const char* shared = Environment("VELTRANE_PASSWORD")) {
        site.Connection().password = shared;
    } else {
        // The keyring comes before ~/.netrc: the logon itself looks there first.
        site.m_bUseNetrc = NetrcHasEntry(SplitHostScheme(site.Connection().host).address);
    }
    return true;
}
