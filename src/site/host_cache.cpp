#include "site/host_cache.h"

#include "ftp/transfer_temp_name.h"
#include "platform/archive.h"

#include <algorithm>

namespace {

// A folder's smallest stored form: an empty path (one length byte) and an empty listing (a
// two-byte count).
constexpr std::size_t kMinFolderBytes = 3;

// No listing ever holds a name that leaves its folder; a cache file that does was not written
// by a run.
bool NamesStayInFolder(const CFileEntryList& listing) {
    for (int i = 0; i < listing.GetCount(); ++i)
        if (!IsNameInFolder(listing[i].m_strName))
            return false;
    return true;
}

} // namespace

const CFileEntryList* HostCache::Find(const std::string& folder) const {
    const auto it = m_folders.find(folder);
    return it == m_folders.end() ? nullptr : &it->second;
}

void HostCache::Store(const std::string& folder, const CFileEntryList& listing, std::uint32_t now) {
    CFileEntryList& kept = m_folders.insert_or_assign(folder, listing).first->second;
    // A file under way on another connection is listed by its temporary name: kept, it would
    // come back in a later run as a leftover to delete when it is long gone.
    for (int i = kept.GetCount() - 1; i >= 0; --i)
        if (!kept[i].IsDirectory() && IsTransferTempName(kept[i].m_strName))
            kept.RemoveAt(i);
    MarkChanged(now);
}

void HostCache::Remove(const std::string& folder, std::uint32_t now) {
    m_folders.erase(folder);
    MarkChanged(now);
}

bool HostCache::RemoveEntry(const std::string& folder, const std::string& leaf, std::uint32_t now) {
    const auto it = m_folders.find(folder);
    if (it == m_folders.end())
        return false;
    it->second.RemoveName(leaf);
    MarkChanged(now);
    return true;
}

void HostCache::Clear() {
    m_folders.clear();
    m_bChanged = false;
}

void HostCache::MarkChanged(std::uint32_t now) {
    m_bChanged = true;
    m_timeStamp = now;
}

std::string HostCache::Serialize() const {
    ArchiveWriter archive;
    archive.U32(m_timeStamp);
    // A listing with unreadable lines stays out of the file: its folder is listed again next
    // time, and the file cannot tell which names it lacks.
    const auto complete = [](const auto& folder) { return folder.second.UnreadableLines() == 0; };
    archive.Count(
        static_cast<std::uint32_t>(std::count_if(m_folders.begin(), m_folders.end(), complete)));
    for (const auto& folder : m_folders) {
        if (!complete(folder))
            continue;
        archive.String(folder.first);
        folder.second.Store(archive);
    }
    return archive.Bytes();
}

bool HostCache::Deserialize(const std::string& bytes) {
    if (ReadFolders(bytes))
        return true;
    Clear();
    return false;
}

bool HostCache::ReadFolders(const std::string& bytes) {
    Clear();
    ArchiveReader archive(bytes);
    std::uint32_t timeStamp = 0, count = 0;
    if (!archive.U32(timeStamp) || !archive.Count(count))
        return false;
    m_timeStamp = timeStamp;
    if (count > archive.Remaining() / kMinFolderBytes)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string path;
        CFileEntryList listing(true);
        if (!archive.String(path) || !listing.Load(archive) || !NamesStayInFolder(listing) ||
            !m_folders.emplace(std::move(path), std::move(listing)).second)
            return false;
    }
    return archive.AtEnd();
}

std::vector<std::string> HostCache::Folders() const {
    std::vector<std::string> paths;
    for (const auto& [path, listing] : m_folders)
        paths.push_back(path);
    return paths;
}
