/*
 * Works out the paths and contents of the files that form a program group in a freedesktop menu,
 * and refreshes the MIME database. MenuFilesFor gives the locations and the *Text functions the
 * matching contents; writing them is left to the caller. The two sides must agree on names: the
 * group and entry ids appear in the paths and again inside the menu file.
 */
#include "setup/desktop_menu.h"

#include "platform/data_folders.h"
#include "setup/install_layout.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// An Exec argument in double quotes, with the characters that quoting does not protect
// escaped, and then the backslashes of the value itself.
std::string QuotedExecArgument(const std::string& argument) {
    // Two layers of escaping are applied in the reverse of the order a reader undoes them:
    // argument quoting first, then the value's own backslashes. A "$" becomes "\$" and then "\\$";
    // a single backslash ends up as four.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A percent sign introduces a field code such as %f in Exec, so a literal one is doubled.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

// Entry values may not hold line ends.
std::string OneLine(const std::string& text) {
    // A line end in a name would otherwise start a new key in the entry.
    std::string line = text;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

std::string XmlText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // Escapes what matters in element content. Quotes are left alone, so the result is not
        // meant for attribute values.
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string DirectoryId(const std::string& group) {
    // Shared by the path in MenuFilesFor and the <Directory> element in MenuFileText, which must
    // name the same file.
    return "veltrane-" + group + ".directory";
}

} // namespace

std::string XdgDataHome() {
    return XdgBaseFolder("XDG_DATA_HOME", ".local/share");
}

std::string XdgConfigHome() {
    return XdgBaseFolder("XDG_CONFIG_HOME", ".config");
}

MenuFiles MenuFilesFor(const std::string& group, const std::vector<MenuEntry>& entries) {
    MenuFiles files;
    // The group is a path component here and in the two files below, so it has to be usable as a
    // folder name; IsUsableGroupName tests that.
    files.entriesFolder = JoinPath(XdgDataHome(), "applications/" + group);
    for (const MenuEntry& entry : entries)
        files.entries.push_back(JoinPath(files.entriesFolder, entry.id + ".desktop"));
    files.menuFile =
        JoinPath(XdgConfigHome(), "menus/applications-merged/veltrane-" + group + ".menu");
    files.directoryFile = JoinPath(XdgDataHome(), "desktop-directories/" + DirectoryId(group));
    return files;
}

std::string DesktopEntryText(const MenuEntry& entry) {
    std::string text = "[Desktop Entry]\n";
    text += entry.program.empty() ? "Type=Link\n" : "Type=Application\n";
    text += "Name=" + OneLine(entry.name) + "\n";
    text += "Icon=veltrane\n";
    // An empty program is what makes an entry a link; it has no Exec, MimeType or Categories
    // lines.
    if (entry.program.empty()) {
        text += "URL=" + OneLine(entry.url) + "\n";
        return text;
    }
    text += "Exec=" + QuotedExecArgument(OneLine(entry.program));
    // %f stands outside the quoted program, because field codes are not to be used inside quotes.
    // The desktop replaces it with the file being opened.
    text += entry.mimeType.empty() ? "\n" : " %f\n";
    if (!entry.mimeType.empty())
        text += "MimeType=" + entry.mimeType + ";\n";
    text += "Terminal=false\n";
    text += "Categories=Network;FileTransfer;\n";
    return text;
}

std::string MenuFileText(const std::string& group, const std::vector<MenuEntry>& entries) {
    std::string text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n";
    text += "    <Name>" + XmlText(group) + "</Name>\n";
    text += "    <Directory>" + XmlText(DirectoryId(group)) + "</Directory>\n    <Include>\n";
    // A desktop file in a subfolder is known by its path below "applications" with each "/" turned
    // into "-". So GROUP/setup.desktop is listed as GROUP-setup.desktop.
    for (const MenuEntry& entry : entries)
        text += "      <Filename>" + XmlText(group + "-" + entry.id) + ".desktop</Filename>\n";
    text += "    </Include>\n  </Menu>\n</Menu>\n";
    return text;
}

std::string DirectoryEntryText(const std::string& group) {
    return "[Desktop Entry]\nType=Directory\nName=" + OneLine(group) + "\nIcon=veltrane\n";
}

std::vector<std::string> ExistingMenuGroups() {
    std::vector<std::string> groups;
    std::error_code error;
    // With the error code given, a missing folder yields an empty range instead of an exception,
    // and so an empty list.
    for (const auto& entry :
         std::filesystem::directory_iterator(JoinPath(XdgDataHome(), "applications"), error))
        if (entry.is_directory(error))
            groups.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting keeps the list stable between calls.
    std::sort(groups.begin(), groups.end());
    return groups;
}

// A desktop without the tool learns the type at its next start.
void UpdateMimeDatabase(const std::string& mimeFolder) {
    const char* argv[] = {"update-mime-database", mimeFolder.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the tool's output and error messages to /dev/null, away from the caller's terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Waits for the tool, so the database run is over on return and no zombie process remains. Its
    // exit status is not looked at.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}
