#pragma once

#include "ftp/file_entry.h"
#include "site/host_path.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The cached listings of host folders, keyed by full host path (byte for byte, letter case
// counts), with the time of the last change and whether it differs from its file.
class HostCache {
  public:
    explicit HostCache(std::uint32_t timeStamp) : m_timeStamp(timeStamp) {}

    // The cached listing of `folder`, or none.
    const CFileEntryList* Find(const std::string& folder) const;
    bool Holds(const std::string& folder) const { return Find(folder) != nullptr; }

    // Each change marks the cache changed with the time `now`.
    void Store(const std::string& folder, const CFileEntryList& listing, std::uint32_t now);
    void Remove(const std::string& folder, std::uint32_t now);
    // Drops the entry `leaf` from the cached listing of `folder`; false when that folder is not
    // cached.
    bool RemoveEntry(const std::string& folder, const std::string& leaf, std::uint32_t now);

    // Empty and unchanged, as before loading a file.
    void Clear();

    bool IsChanged() const { return m_bChanged; }
    std::uint32_t TimeStamp() const { return m_timeStamp; }
    std::size_t FolderCount() const { return m_folders.size(); }
    // The cached folders' paths, in order.
    std::vector<std::string> Folders() const;

    // The cache file's form: the time stamp, the folder count, then each path and listing.
    std::string Serialize() const;
    // Replaces the cache with what `bytes` hold. Input with any damaged record (or bytes after
    // the last folder, a folder twice, or a name that leaves its folder) is refused whole: the
    // cache is left empty and the result is false. Either way the cache counts as unchanged
    // afterwards.
    bool Deserialize(const std::string& bytes);
    void MarkSaved() { m_bChanged = false; }

  private:
    bool ReadFolders(const std::string& bytes);
    void MarkChanged(std::uint32_t now);

    std::map<std::string, CFileEntryList> m_folders;
    std::uint32_t m_timeStamp;
    bool m_bChanged = false;
};
