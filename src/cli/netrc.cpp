/*
 * Looks for a host's entry in the .netrc file of the home folder, which is $HOME or, when that is
 * unset or empty, the effective user's folder in the password database. An unknown home or
 * unreadable file counts as no entry.
 */
#include "cli/netrc.h"

#include "platform/file_contents.h"
#include "platform/text_utils.h"

#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace {

// libcurl's own choice of the home folder.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

} // namespace

bool NetrcTextHasEntry(const std::string& text, const std::string& host) {
    std::istringstream tokens(text);
    // Tokens are split at any white space, so "machine" and its host name may stand on different
    // lines.
    for (std::string token; tokens >> token;) {
        if (token == "default")
            return true;
        std::string name;
        if (token == "machine" && tokens >> name && EqualsIgnoreAsciiCase(name, host))
            return true;
    }
    return false;
}

bool NetrcHasEntry(const std::string& host) {
    const std::string home = HomeFolder();
    std::string text;
    return !home.empty() && ReadWholeFile(home + "/.netrc", text) && NetrcTextHasEntry(text, host);
}
