#include "ftp/file_entry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// One entry of a folder being read.
struct Found {
    int folder; // the open folder: calls relative to it spare the walk down the path
    std::string path;
    std::string_view name;
};

// Calls `take` with every match of `pattern` in `folder` until it returns false. False when
// the folder cannot be read.
template <typename Take>
bool SearchFolder(const std::string& folder, std::string_view pattern, Take take) {
    DirHandle dir(opendir(folder.c_str()));
    if (!dir)
        return false;
    // "*.*" means every name, with or without a dot.
    const std::string_view wanted = pattern == "*.*" ? std::string_view("*") : pattern;
    while (const dirent* item = readdir(dir.get())) {
        const std::string_view name = item->d_name;
        if (WildcardMatch(wanted, name) &&
            !take(Found{dirfd(dir.get()), JoinPath(folder, name), name}))
            break;
    }
    return true;
}

bool Statx(int folder, const char* name, int flags, struct statx& st) {
    return statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &st) == 0;
}

// What the entry leads to, and whether it is a symbolic link: one call for an entry that is
// none, a second one only for a link.
bool StatFound(const Found& found, struct statx& st, bool& link) {
    if (!Statx(found.folder, found.name.data(), AT_SYMLINK_NOFOLLOW, st))
        return false;
    link = S_ISLNK(st.stx_mode);
    return !link || Statx(found.folder, found.name.data(), 0, st);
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

    // `target`: what the entry leads to.
    void Check(const struct statx& target, bool link, CFileEntry& entry) {
        if (!link || !entry.IsDirectory())
            return;
        if (!m_onPath)
            m_onPath = FoldersOnThePath(m_folder);
        const FolderId id{makedev(target.stx_dev_major, target.stx_dev_minor), target.stx_ino};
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

// The entry from its one statx: a walk of a large tree pays per system call, so the attributes
// come from it too.
void Fill(CFileEntry& entry, const std::string& path, std::string name, const struct statx& st,
          bool archive) {
    struct stat basic {};
    basic.st_mode = st.stx_mode;
    basic.st_size = static_cast<off_t>(st.stx_size);
    basic.st_mtim = {st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec};
    const std::uint32_t bits = LocalAttributes(path, name, basic, archive);
    entry.m_nSize = (bits & kAttrDirectory) != 0 ? 0 : st.stx_size;
    entry.m_strName = std::move(name);
    entry.m_tLastAccess = st.stx_atime.tv_sec;
    entry.m_tLastWrite = st.stx_mtime.tv_sec;
    entry.m_tCreation = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec : entry.m_tLastWrite;
    entry.m_dwAttributes = bits & kAttrEntryBits;
}

} // namespace

bool CFileEntry::FillFromLocal(const std::string& path, std::string_view name) {
    struct statx st {};
    if (!Statx(AT_FDCWD, path.c_str(), 0, st))
        return false;
    Fill(*this, path, name.empty() ? path.substr(path.rfind('/') + 1) : std::string(name), st,
         true);
    return true;
}

bool CFileEntry::FillFromPath(const std::string& path) {
    std::string folder, last;
    SplitPath(path, folder, last);
    if (!HasWildcards(last))
        return FillFromLocal(path, last);
    bool filled = false;
    SearchFolder(folder, last, [&](const Found& found) {
        filled = FillFromLocal(found.path, found.name);
        return !filled;
    });
    return filled;
}

int CFileEntryList::FillFromLocal(const std::string& pattern, const LocalListing& how) {
    RemoveAll();
    std::string folder, last;
    SplitPath(pattern, folder, last);
    LoopGuard guard(folder);
    return SearchFolder(folder, last, [&](const Found& found) {
        if (!how.dots && (found.name == "." || found.name == ".."))
            return true;
        struct statx st {};
        bool link = false;
        if (!StatFound(found, st, link))
            return true;
        CFileEntry entry;
        Fill(entry, found.path, std::string(found.name), st, how.archive);
        if (link && how.link)
            how.link(found.path, entry);
        guard.Check(st, link, entry);
        Add(entry);
        return true;
    });
}
