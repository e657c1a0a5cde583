#pragma once

#include "platform/file_attributes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ArchiveReader;
class ArchiveWriter;

// A host entry listed as a symbolic link. Windows' reparse-point bit, so that stored listings
// keep it in the attributes like every other bit.
constexpr std::uint32_t kAttrLink = 0x400;

// One file or directory, local or on the host. Times are seconds since 1970 read in the local
// calendar; the archive form keeps them as unsigned 32 bits, which holds until 2106. Sizes are
// kept whole, in the archive form too.
class CFileEntry {
  public:
    static constexpr std::int64_t kDefaultSpanA = 31449600; // 364 days
    static constexpr std::int64_t kDefaultSpanB = 15033600; // 174 days

    CFileEntry() = default;
    CFileEntry(const CFileEntry&) = default;
    // Copies size through mark; the two date-fault spans stay as they are.
    CFileEntry& operator=(const CFileEntry& other);

    bool IsDirectory() const { return (m_dwAttributes & kAttrDirectory) != 0; }
    bool IsArchive() const { return (m_dwAttributes & kAttrArchive) != 0; }
    bool IsLink() const { return (m_dwAttributes & kAttrLink) != 0; }

    // Size, name, times and attributes of the local file `path`, named `name` (its last path
    // component when empty). The mark is left as it is. False when the file cannot be read.
    bool FillFromLocal(const std::string& path, std::string_view name = {});
    // The first match of a local wildcard search for `path` ("*" and "?" in its last
    // component); a path without wildcards names its file directly. False when nothing matches.
    bool FillFromPath(const std::string& path);

    void Store(ArchiveWriter& archive) const;
    // A loaded entry has the default spans. False (entry unchanged) on damaged input.
    bool Load(ArchiveReader& archive);

    std::int64_t m_tsSpanA = kDefaultSpanA;
    std::int64_t m_tsSpanB = kDefaultSpanB;
    std::uint64_t m_nSize = 0;
    std::string m_strName;
    std::int64_t m_tCreation = 0;
    std::int64_t m_tLastAccess = 0;
    std::int64_t m_tLastWrite = 0;
    std::uint32_t m_dwAttributes = 0;
    std::int32_t m_nMark = 0;
};

// A name that stays inside its folder: not empty, "." or "..", and without "/" or NUL.
bool IsNameInFolder(std::string_view name);

// "%d B", "%.1fKB" or "%.1fMB".
std::string ShortSizeText(std::uint64_t size);
// "R", "H", "S", "V" (only withVolume), "D" (only withDirectory), "A", in this order.
std::string AttributeLetters(std::uint32_t attributes, bool withDirectory, bool withVolume);

// How a local listing reads its entries.
struct LocalListing {
    // The archive attribute costs a call per file; without it no file is listed as archive.
    bool archive = true;
    // "." and "..", which a walk passes over.
    bool dots = true;
    // Called for each entry that is a symbolic link, with its path, once the entry holds what
    // the link leads to and before a link back up the tree loses its directory bit.
    std::function<void(const std::string& path, CFileEntry& entry)> link;
};

// An ordered list of file entries. The case flag, fixed at construction (or taken over by
// CopyFrom), makes finding by name ignore ASCII letter case.
class CFileEntryList {
  public:
    explicit CFileEntryList(bool ignoreCase = false) : m_bIgnoreCase(ignoreCase) {}

    bool IgnoresCase() const { return m_bIgnoreCase; }

    // Returns the new entry's index.
    int Add(const CFileEntry& entry);
    void RemoveAt(int index);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CFileEntry GetAt(int index) const { return m_entries[index]; }
    CFileEntry& operator[](int index) { return m_entries[index]; }
    const CFileEntry& operator[](int index) const { return m_entries[index]; }
    void RemoveAll() {
        m_entries.clear();
        m_nUnreadableLines = 0;
    }

    // Lines of the host listing that could not be read: the list may lack entries, so no name
    // may be taken for absent from it. Copies keep the count; the stored form does not.
    int UnreadableLines() const { return m_nUnreadableLines; }
    void SetUnreadableLines(int count) { m_nUnreadableLines = count; }

    // Clears the list, then adds every match of `pattern` (a folder path, "/", and a last
    // component with "*" and "?"; "*.*" matches every name), folders, "." and ".." included,
    // in the order the folder yields them. 0 when the folder cannot be read. Symbolic links are
    // followed, except that a link to this folder or to one above it is listed as a plain entry
    // (no directory bit, never archive, size 0), so that a walk cannot go round in a loop.
    int FillFromLocal(const std::string& pattern, const LocalListing& how = {});

    void RemoveDots();
    // Keeps only the entries named `name` (the list's case rule).
    void KeepOnly(std::string_view name);
    // Removes the first entry named `name`; false when there is none.
    bool RemoveName(std::string_view name);
    // Removes every entry that has any of the bits of `mask`.
    void RemoveWithAttributes(std::uint32_t mask);

    void ClearMarks();
    void SetMark(int index) { m_entries[index].m_nMark = 1; }
    int GetMark(int index) const { return m_entries[index].m_nMark; }

    // Index of the first entry named `name` (the list's case rule), or -1.
    int FindName(std::string_view name) const { return Find(name, m_bIgnoreCase); }
    int FindNameNoCase(std::string_view name) const { return Find(name, true); }
    int FindNameExact(std::string_view name) const { return Find(name, false); }

    // Stable: directories before files, then names in byte order (capitals before small
    // letters; for UTF-8 this is the order of the characters' code points).
    void Sort();
    void CopyFrom(const CFileEntryList& other);

    void Store(ArchiveWriter& archive) const;
    // The list afterwards holds exactly the stored entries; on damaged input it is left as it
    // was and the result is false.
    bool Load(ArchiveReader& archive);

  private:
    int Find(std::string_view name, bool ignoreCase) const;

    std::vector<CFileEntry> m_entries;
    bool m_bIgnoreCase;
    int m_nUnreadableLines = 0;
};
