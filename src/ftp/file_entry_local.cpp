#include "ftp/file_entry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The wildcards of the local search: "*" any run of characters, "?" one byte. Brackets and
// backslashes are ordinary, as they are in file names.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool HasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// Splits "folder/pattern" into its folder ("." when there is none) and its last component.
void SplitPath(const std::string& path, std::string& folder, std::string& last) {
    const auto slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    last = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Calls `found` with the full path and the name of every match of `pattern` in `folder` until
// it returns false. False when the folder cannot be read.
template <typename Found>
bool SearchFolder(const std::string& folder, std::string_view pattern, Found found) {
    DirHandle dir(opendir(folder.c_str()));
    if (!dir)
        return false;
    // "*.*" means every name, with or without a dot.
    const std::string_view wanted = pattern == "*.*" ? std::string_view("*") : pattern;
    while (const dirent* item = readdir(dir.get())) {
        const std::string_view name = item->d_name;
        if (WildcardMatch(wanted, name) && !found(JoinPath(folder, name), name))
            break;
    }
    return true;
}

struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

// `folder` and every folder above it on its path, each as the folder it leads to: the folders
// that a walk down to `folder` has already passed through.
std::vector<FolderId> FoldersOnThePath(const std::string& folder) {
    std::error_code error;
    std::string path = std::filesystem::absolute(folder, error).string();
    std::vector<FolderId> ids;
    while (!path.empty()) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0)
            ids.push_back({st.st_dev, st.st_ino});
        const auto slash = path.rfind('/');
        path = path == "/" || slash == std::string::npos ? ""
               : slash == 0                              ? "/"
                                                         : path.substr(0, slash);
    }
    return ids;
}

// A symbolic link to a folder the walk has passed through would make a recursive walk go round
// for ever. Such a link is listed as a plain entry, never as a folder to enter, and never as a
// changed file: a run neither descends into it nor uploads it.
class LoopGuard {
  public:
    explicit LoopGuard(std::string folder) : m_folder(std::move(folder)) {}

    void Check(const std::string& path, CFileEntry& entry) {
        struct stat link {
        }, target{};
        if (!entry.IsDirectory() || lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
            stat(path.c_str(), &target) != 0)
            return;
        if (!m_onPath)
            m_onPath = FoldersOnThePath(m_folder);
        const FolderId id{target.st_dev, target.st_ino};
        if (std::find(m_onPath->begin(), m_onPath->end(), id) == m_onPath->end())
            return;
        entry.m_dwAttributes &= ~(kAttrDirectory | kAttrArchive);
        if (entry.m_dwAttributes == 0)
            entry.m_dwAttributes = kAttrNormal;
    }

  private:
    std::string m_folder;
    std::optional<std::vector<FolderId>> m_onPath;
};

} // namespace

bool CFileEntry::FillFromLocal(const std::string& path, std::string_view name) {
    const std::string entryName =
        name.empty() ? path.substr(path.rfind('/') + 1) : std::string(name);
    struct statx st {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    // The one call gives the attributes too: a walk of a large tree pays per system call.
    struct stat basic {};
    basic.st_mode = st.stx_mode;
    basic.st_size = static_cast<off_t>(st.stx_size);
    basic.st_mtim = {st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec};
    const std::uint32_t bits = LocalAttributes(path, entryName, basic);
    m_nSize = (bits & kAttrDirectory) != 0 ? 0 : st.stx_size;
    m_strName = entryName;
    m_tLastAccess = st.stx_atime.tv_sec;
    m_tLastWrite = st.stx_mtime.tv_sec;
    m_tCreation = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec : m_tLastWrite;
    m_dwAttributes = bits & kAttrEntryBits;
    return true;
}

bool CFileEntry::FillFromPath(const std::string& path) {
    std::string folder, last;
    SplitPath(path, folder, last);
    if (!HasWildcards(last))
        return FillFromLocal(path, last);
    bool filled = false;
    SearchFolder(folder, last, [&](const std::string& match, std::string_view name) {
        filled = FillFromLocal(match, name);
        return !filled;
    });
    return filled;
}

int CFileEntryList::FillFromLocal(const std::string& pattern) {
    RemoveAll();
    std::string folder, last;
    SplitPath(pattern, folder, last);
    LoopGuard guard(folder);
    return SearchFolder(folder, last, [&](const std::string& match, std::string_view name) {
        CFileEntry entry;
        if (entry.FillFromLocal(match, name)) {
            guard.Check(match, entry);
            Add(entry);
        }
        return true;
    });
}
