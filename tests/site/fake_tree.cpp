/*
 * Keeps a folder tree in two maps keyed by path, one for entries and one for unreadable lines, and
 * turns it from and into a one-line text. The constructor splits the text at white space and hands
 * each token to AddToken, which parses it, adds folders missing above it and stores the entry
 * through Put. Text writes the maps back sorted by path, whatever order the tokens came in, and
 * leaves default values out. Paths have no leading slash, and the empty path stands for the root,
 * which has no entry.
 */
#include "fake_tree.h"

#include "platform/file_attributes.h"

#include <sstream>
#include <stdexcept>

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

std::string ParentPath(const std::string& path) {
    const auto cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

namespace {

std::string LastComponent(const std::string& path) {
    const auto cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Splits `token` at the first `mark`: the token keeps what comes before it.
std::string CutAt(std::string_view& token, char mark) {
    const auto cut = token.find(mark);
    // Without the mark the token stays whole and the result is empty, which AddToken takes as "not
    // given".
    if (cut == std::string_view::npos)
        return std::string();
    std::string after(token.substr(cut + 1));
    token = token.substr(0, cut);
    return after;
}

// "10" minutes or "59s" seconds after the epoch.
std::int64_t TimeOf(const std::string& text) {
    if (text.empty())
        return kTreeEpoch;
    // "59s" loses its last letter and gives kTreeEpoch + 59, while "10" gives kTreeEpoch + 600.
    // Text that does not begin with a number makes std::stoll throw.
    if (text.back() == 's')
        return kTreeEpoch + std::stoll(text.substr(0, text.size() - 1));
    return kTreeEpoch + 60 * std::stoll(text);
}

std::string TimeText(std::int64_t time) {
    const std::int64_t offset = time - kTreeEpoch;
    if (offset == 0)
        return std::string();
    // Whole minutes are written without a unit: an offset of 120 gives "@2", one of 90 gives
    // "@90s", so TimeOf reads back the same time.
    return offset % 60 == 0 ? "@" + std::to_string(offset / 60)
                            : "@" + std::to_string(offset) + "s";
}

} // namespace

FakeTree::FakeTree(std::string_view text) {
    std::istringstream tokens{std::string(text)};
    for (std::string token; tokens >> token;)
        AddToken(token);
}

void FakeTree::AddToken(std::string_view token) {
    // The cuts go from the last part to the first, since each takes everything after its mark.
    // "a/b.htm:3@10,A" gives "A", then "10", then "3", and leaves "a/b.htm"; cutting at ':' first
    // would take "3@10,A" as the size.
    const std::string flags = CutAt(token, ',');
    const std::string time = CutAt(token, '@');
    const std::string size = CutAt(token, ':');
    const bool folder = !token.empty() && token.back() == '/';
    const std::string path(folder ? token.substr(0, token.size() - 1) : token);
    // Done before the return for an empty path, so that "/,U" can mark the root.
    if (flags.find('U') != std::string::npos)
        m_unreadableLines[path] = 1;
    if (path.empty())
        return; // the root has no entry of its own
    CFileEntry entry;
    entry.m_nSize = size.empty() ? (folder ? 0 : 1) : std::stoull(size);
    entry.m_tLastWrite = TimeOf(time);
    entry.m_dwAttributes = folder ? kAttrDirectory : kAttrNormal;
    // The archive bit replaces the normal bit, while a link below keeps whatever is set.
    if (flags.find('A') != std::string::npos)
        entry.m_dwAttributes = (entry.m_dwAttributes & ~kAttrNormal) | kAttrArchive;
    if (flags.find('L') != std::string::npos)
        entry.m_dwAttributes |= kAttrLink;
    // Folders above may be listed later or not at all. One listed later replaces the default
    // folder made here.
    for (std::string parent = ParentPath(path); !parent.empty(); parent = ParentPath(parent))
        if (!Find(parent))
            AddToken(parent + "/");
    Put(path, entry);
}

std::string FakeTree::Text() const {
    std::string text;
    const auto add = [&text](const std::string& token) {
        text += text.empty() ? token : " " + token;
    };
    if (UnreadableLines("") > 0)
        add("/,U");
    for (const auto& [path, entry] : m_entries) {
        std::string token = path;
        if (entry.IsDirectory())
            token += "/";
        else if (entry.m_nSize != 1)
            token += ":" + std::to_string(entry.m_nSize);
        token += TimeText(entry.m_tLastWrite);
        std::string flags;
        if (entry.IsArchive())
            flags += "A";
        if (entry.IsLink())
            flags += "L";
        if (entry.IsDirectory() && UnreadableLines(path) > 0)
            flags += "U";
        add(flags.empty() ? token : token + "," + flags);
    }
    return text;
}

const CFileEntry* FakeTree::Find(const std::string& path) const {
    const auto found = m_entries.find(path);
    return found == m_entries.end() ? nullptr : &found->second;
}

CFileEntry* FakeTree::Find(const std::string& path) {
    const auto found = m_entries.find(path);
    return found == m_entries.end() ? nullptr : &found->second;
}

bool FakeTree::IsFolder(const std::string& path) const {
    const CFileEntry* entry = Find(path);
    return path.empty() || (entry && entry->IsDirectory());
}

std::vector<CFileEntry> FakeTree::Children(const std::string& folder) const {
    std::vector<CFileEntry> children;
    // Comparing the parent path picks direct children: for "a" it takes "a/b" but not "a/b/c".
    for (const auto& [path, entry] : m_entries)
        if (ParentPath(path) == folder)
            children.push_back(entry);
    return children;
}

int FakeTree::UnreadableLines(const std::string& folder) const {
    const auto found = m_unreadableLines.find(folder);
    return found == m_unreadableLines.end() ? 0 : found->second;
}

void FakeTree::Put(const std::string& path, CFileEntry entry) {
    if (path.empty())
        throw std::invalid_argument("the root is no entry");
    // The name follows the key whatever the caller passed, so a moved entry is renamed here too.
    entry.m_strName = LastComponent(path);
    entry.m_nMark = 0;
    m_entries[path] = entry;
}

namespace {

bool IsAtOrBelow(const std::string& path, const std::string& top) {
    // The added slash keeps "ab" from counting as below "a".
    return path == top || path.starts_with(top + "/");
}

} // namespace

void FakeTree::Remove(const std::string& path) {
    std::erase_if(m_entries, [&](const auto& item) { return IsAtOrBelow(item.first, path); });
    std::erase_if(m_unreadableLines,
                  [&](const auto& item) { return IsAtOrBelow(item.first, path); });
}

void FakeTree::Move(const std::string& from, const std::string& to) {
    std::map<std::string, CFileEntry> moved;
    // Copies are collected first, so the map is not changed while it is walked. Removing before
    // putting back keeps the result when `to` lies below `from`. Moving "a" to "b/c" turns "a/x"
    // into "b/c" + "/x".
    for (const auto& [path, entry] : m_entries)
        if (IsAtOrBelow(path, from))
            moved[to + path.substr(from.size())] = entry;
    Remove(from);
    for (const auto& [path, entry] : moved)
        Put(path, entry);
}
