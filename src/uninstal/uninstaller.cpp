#include "uninstal/uninstaller.h"

#include "platform/settings_store.h"
#include "setup/desktop_menu.h"
#include "setup/install_layout.h"
#include "setup/install_manifest.h"
#include "setup/setup_questions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kCaption = "Veltrane ｱﾝｲﾝｽﾄｰﾙ";
const char* const kErrorCaption = "ｱﾝｲﾝｽﾄｰﾙｴﾗｰ";
// The user's folders, in the order they are emptied.
const char* const kFolderOrder[] = {"Log", "MySite", "Program", "Cache", "Etc", "Redist"};

// The format must take exactly one int: 13 becomes "(13)" with "%d" and "(0xD)" with "0x%X".
std::string NumberedMessage(const std::string& path, const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return path + " が削除できませんでした (" + text + ")";
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// An absolute path without empty, "." or ".." components: one that says where it leads.
bool IsPlainPath(const std::string& path) {
    if (path.size() < 2 || path[0] != '/' || path.back() == '/')
        return false;
    for (std::size_t start = 1; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

bool IsBelow(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

std::string WithoutTrailingSlash(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// Whether the folder of `path` lies below `root` with no symbolic link in between, so that
// removing `path` removes a file in that very folder.
bool ReachedWithoutLinks(const std::string& path, const std::string& root) {
    std::error_code rootError, folderError;
    const std::string realRoot = WithoutTrailingSlash(fs::canonical(root, rootError).string());
    const std::string realFolder = fs::canonical(FolderOf(path), folderError).string();
    const std::string below = FolderOf(path).substr(WithoutTrailingSlash(root).size());
    return !rootError && !folderError && realFolder == realRoot + below;
}

} // namespace

Uninstaller::Uninstaller(SettingsStore& store, SetupQuestions& questions)
    : m_store(store), m_questions(questions) {}

bool Uninstaller::Uninstall() {
    const InstallRecord record = ReadInstallRecord(m_store);
    if (record.folder.empty()) {
        m_questions.Show("ｾｯﾄｱｯﾌﾟ先の情報がないのでｱﾝｲﾝｽﾄｰﾙを続行できません。", kCaption,
                         SetupQuestions::Icon::Error);
        return false;
    }
    m_group = record.group;
    InstallManifest manifest;
    const std::string manifestPath = InstallManifest::PathIn(record.folder);
    manifest.Load(manifestPath);
    for (const std::string& file : manifest.Files())
        if (IsWhereSetupWrites(file, record.folder) && manifest.StillAsWritten(file))
            m_files.push_back(file);
    m_folders = manifest.Folders();

    const std::vector<std::string> others = OtherEntries(record.folder);
    if (!others.empty()) {
        std::string list;
        for (std::size_t i = 0; i < others.size() && i < 10; ++i)
            list += others[i] + "\n";
        if (others.size() > 10)
            list += "...\n";
        if (m_questions.Ask("ｾｯﾄｱｯﾌﾟが書いていないﾌｧｲﾙがあります。\n" + list +
                                "これらも削除しますか？",
                            kCaption))
            for (const std::string& path : others) {
                std::error_code ignored;
                fs::remove_all(path, ignored);
            }
    }
    for (const std::string& file : m_files)
        RemoveFile(file);
    RemoveMimeDatabase();
    unlink(manifestPath.c_str());
    m_store.RemoveAll();
    RemoveFolders(record.folder);
    return true;
}

// A manifest names what setup wrote, but it is a file anyone may edit or damage: a file is
// removed only where setup writes files, and only while it holds what setup wrote.
bool Uninstaller::IsWhereSetupWrites(const std::string& path,
                                     const std::string& installFolder) const {
    if (!IsPlainPath(path))
        return false;
    for (const char* name : kFolderOrder)
        if (IsBelow(path, JoinPath(installFolder, name)))
            return ReachedWithoutLinks(path, installFolder);
    const MenuFiles menu = MenuFilesFor(m_group, {});
    const std::string data = XdgDataHome();
    const std::pair<std::string, std::string> desktopFolders[] = {
        {data, menu.entriesFolder},
        {data, FolderOf(menu.directoryFile)},
        {XdgConfigHome(), FolderOf(menu.menuFile)},
        {data, JoinPath(data, "icons/hicolor/scalable/apps")},
        {data, JoinPath(data, "icons/hicolor/scalable/mimetypes")},
        {data, JoinPath(data, "mime/packages")},
    };
    for (const auto& [root, folder] : desktopFolders)
        if (FolderOf(path) == folder && IsBelow(path, root))
            return ReachedWithoutLinks(path, root);
    return false;
}

// Through a folder that is a link, the entries would be another folder's.
std::vector<std::string> Uninstaller::OtherEntries(const std::string& installFolder) const {
    std::vector<std::string> others;
    for (const char* name : kFolderOrder) {
        std::error_code error;
        if (fs::is_symlink(JoinPath(installFolder, name), error))
            continue;
        for (const auto& entry : fs::directory_iterator(JoinPath(installFolder, name), error))
            if (!Contains(m_files, entry.path().string()))
                others.push_back(entry.path().string());
    }
    return others;
}

void Uninstaller::RemoveFile(const std::string& path) {
    // A file that is already gone counts as removed; another error is shown and the run goes on.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        m_questions.Show(NumberedMessage(path, "%d", errno), kErrorCaption,
                         SetupQuestions::Icon::Error);
}

// Folders go deepest first; one still holding a file the user kept stays. The menu group says
// so, as its files are the user's.
void Uninstaller::RemoveFolders(const std::string& installFolder) {
    const std::string groupFolder = JoinPath(XdgDataHome(), "applications/" + m_group);
    for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder) {
        if (rmdir(folder->c_str()) == 0 || errno == ENOENT)
            continue;
        if (*folder == groupFolder)
            m_questions.Show("グループにファイルが残っているためグループを削除しませんでした。",
                             "注意", SetupQuestions::Icon::Warning);
        else if (folder->rfind(installFolder, 0) == 0 && errno != ENOTEMPTY)
            m_questions.Show(NumberedMessage(*folder, "0x%X", errno), kErrorCaption,
                             SetupQuestions::Icon::Error);
    }
    // The result is not looked at: the folder stays if something is still in it.
    rmdir(installFolder.c_str());
}

// The database is generated from the package files: when setup made the folder and no package
// file is left in it, all of it goes; otherwise it is generated again without ours.
void Uninstaller::RemoveMimeDatabase() {
    const std::string mime = JoinPath(XdgDataHome(), "mime");
    std::error_code error;
    // is_empty returns false on an error too, so the second test is needed: a missing packages
    // folder sets the error and counts as nothing left.
    const bool othersLeft = !fs::is_empty(JoinPath(mime, "packages"), error) && !error;
    if (!othersLeft && Contains(m_folders, mime)) {
        fs::remove_all(mime, error);
        return;
    }
    if (othersLeft)
        UpdateMimeDatabase(mime);
}
