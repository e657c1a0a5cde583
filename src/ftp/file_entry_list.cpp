/*
 * Keeps the entries in a plain vector, where an index is the only handle to an entry. The finding
 * methods share one linear search, and the name comparison behind it also serves KeepOnly, so the
 * case rule is applied in one place. Removing or sorting moves entries, so indexes obtained
 * earlier must be looked up again.
 */
#include "ftp/file_entry.h"

#include "platform/archive.h"
#include "platform/text_utils.h"

#include <algorithm>

namespace {

// Version, size, an empty name, three times, attributes and mark.
constexpr std::size_t kSmallestStoredEntry = 4 + 4 + 1 + 3 * 4 + 4 + 4;

// A directory "z" comes before a file "a", and among files "B" comes before "a". Equal entries
// give false both ways, as stable_sort requires.
bool SortsBefore(const CFileEntry& a, const CFileEntry& b) {
    if (a.IsDirectory() != b.IsDirectory())
        return a.IsDirectory();
    // char_traits<char> compares bytes as unsigned, so lead bytes sort after ASCII.
    return std::string_view(a.m_strName) < std::string_view(b.m_strName);
}

bool NameMatches(const CFileEntry& entry, std::string_view name, bool ignoreCase) {
    return ignoreCase ? EqualsIgnoreAsciiCase(entry.m_strName, name) : entry.m_strName == name;
}

} // namespace

int CFileEntryList::Add(const CFileEntry& entry) {
    m_entries.push_back(entry);
    return GetCount() - 1;
}

// The index must be in range, as nothing checks it here; later entries move down by one.
void CFileEntryList::RemoveAt(int index) {
    m_entries.erase(m_entries.begin() + index);
}

void CFileEntryList::RemoveDots() {
    std::erase_if(m_entries,
                  [](const CFileEntry& e) { return e.m_strName == "." || e.m_strName == ".."; });
}

void CFileEntryList::KeepOnly(std::string_view name) {
    std::erase_if(m_entries,
                  [&](const CFileEntry& e) { return !NameMatches(e, name, m_bIgnoreCase); });
}

bool CFileEntryList::RemoveName(std::string_view name) {
    const int index = FindName(name);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

void CFileEntryList::RemoveWithAttributes(std::uint32_t mask) {
    std::erase_if(m_entries,
                  [mask](const CFileEntry& e) { return (e.m_dwAttributes & mask) != 0; });
}

void CFileEntryList::ClearMarks() {
    for (CFileEntry& e : m_entries)
        e.m_nMark = 0;
}

// With duplicates, or names differing only in case when case is ignored, the lowest index wins.
int CFileEntryList::Find(std::string_view name, bool ignoreCase) const {
    for (int i = 0; i < GetCount(); ++i)
        if (NameMatches(m_entries[i], name, ignoreCase))
            return i;
    return -1;
}

void CFileEntryList::Sort() {
    std::stable_sort(m_entries.begin(), m_entries.end(), SortsBefore);
}

void CFileEntryList::CopyFrom(const CFileEntryList& other) {
    m_bIgnoreCase = other.m_bIgnoreCase;
    m_entries = other.m_entries;
    m_nUnreadableLines = other.m_nUnreadableLines;
}

// The case flag is not written, so a list that loads this data keeps its own.
void CFileEntryList::Store(ArchiveWriter& archive) const {
    archive.Count(static_cast<std::uint32_t>(m_entries.size()));
    for (const CFileEntry& e : m_entries)
        e.Store(archive);
}

bool CFileEntryList::Load(ArchiveReader& archive) {
    std::uint32_t count = 0;
    // An entry takes at least 29 bytes, so 100 remaining bytes allow a count of 3 at most. This
    // stops a damaged count from causing a huge allocation below.
    if (!archive.Count(count) || count > archive.Remaining() / kSmallestStoredEntry)
        return false;
    // Entries are read into a separate vector and moved in only when the last one has loaded, so a
    // failure keeps the old list whole.
    std::vector<CFileEntry> loaded(count);
    for (CFileEntry& e : loaded)
        if (!e.Load(archive))
            return false;
    m_entries = std::move(loaded);
    // The old count described the replaced listing and would cast doubt on the loaded one.
    m_nUnreadableLines = 0;
    return true;
}
