/*
 * Copies, stores and loads a single file entry, and holds small helpers for checking names and
 * showing sizes and attributes. Store and Load must agree on the order and width of the fields,
 * and the leading version number tells Load whether a high half of the size follows the low one.
 */
#include "ftp/file_entry.h"

#include "platform/archive.h"

#include <cstdio>

namespace {

// Version 2 adds the high 32 bits of the size after the low ones; it is written only for files
// of 4 GiB and more, so every other entry keeps the form older programs read.
constexpr std::uint32_t kEntryVersion = 1;
constexpr std::uint32_t kWholeSizeVersion = 2;

} // namespace

// A field added to the class must be added here too, or assignment leaves it out. The defaulted
// copy constructor, by contrast, copies the spans as well.
CFileEntry& CFileEntry::operator=(const CFileEntry& other) {
    m_nSize = other.m_nSize;
    m_strName = other.m_strName;
    m_tCreation = other.m_tCreation;
    m_tLastAccess = other.m_tLastAccess;
    m_tLastWrite = other.m_tLastWrite;
    m_dwAttributes = other.m_dwAttributes;
    m_nMark = other.m_nMark;
    return *this;
}

void CFileEntry::Store(ArchiveWriter& archive) const {
    // A size of 0xFFFFFFFF still fits version 1. 5 GiB is 0x140000000, so it is stored as version
    // 2 with low half 0x40000000 and high half 1.
    const bool whole = m_nSize > 0xFFFFFFFFu;
    archive.U32(whole ? kWholeSizeVersion : kEntryVersion);
    archive.U32(static_cast<std::uint32_t>(m_nSize));
    if (whole)
        archive.U32(static_cast<std::uint32_t>(m_nSize >> 32));
    archive.String(m_strName);
    archive.U32(static_cast<std::uint32_t>(m_tCreation));
    archive.U32(static_cast<std::uint32_t>(m_tLastAccess));
    archive.U32(static_cast<std::uint32_t>(m_tLastWrite));
    archive.U32(m_dwAttributes);
    archive.U32(static_cast<std::uint32_t>(m_nMark));
}

bool CFileEntry::Load(ArchiveReader& archive) {
    std::uint32_t version = 0, size = 0, high = 0, creation = 0, access = 0, write = 0, bits = 0,
                  mark = 0;
    std::string name;
    // The reads run left to right in the order Store writes. For version 1 the high half is not
    // read and stays 0. Everything goes into locals first, so a failure part way leaves the entry
    // unchanged.
    if (!archive.U32(version) || (version != kEntryVersion && version != kWholeSizeVersion) ||
        !archive.U32(size) || (version == kWholeSizeVersion && !archive.U32(high)) ||
        !archive.String(name) || !archive.U32(creation) || !archive.U32(access) ||
        !archive.U32(write) || !archive.U32(bits) || !archive.U32(mark))
        return false;
    m_tsSpanA = kDefaultSpanA;
    m_tsSpanB = kDefaultSpanB;
    m_nSize = std::uint64_t(high) << 32 | size;
    m_strName = std::move(name);
    m_tCreation = creation;
    m_tLastAccess = access;
    m_tLastWrite = write;
    m_dwAttributes = bits;
    // Undoes the cast in Store, so a negative mark survives: -1 is stored as 0xFFFFFFFF and comes
    // back as -1.
    m_nMark = static_cast<std::int32_t>(mark);
    return true;
}

bool IsNameInFolder(std::string_view name) {
    // The length 2 is given explicitly because a plain literal would end at the NUL and leave only
    // "/" to search for.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Units are powers of 1024 and stop at MB: 1023 gives "1023 B", 1536 gives "1.5KB" and 5 GiB gives
// "5120.0MB".
std::string ShortSizeText(std::uint64_t size) {
    char text[32];
    if (size < 1024)
        std::snprintf(text, sizeof text, "%u B", static_cast<unsigned>(size));
    else if (size < 1048576)
        std::snprintf(text, sizeof text, "%.1fKB", size / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1fMB", size / 1048576.0);
    return text;
}

std::string AttributeLetters(std::uint32_t attributes, bool withDirectory, bool withVolume) {
    struct Letter {
        std::uint32_t bit;
        char letter;
        bool shown;
    };
    // The order of this table is the order of the letters: read-only, directory and archive
    // together give "RDA", or "RA" without withDirectory.
    const Letter letters[] = {{kAttrReadOnly, 'R', true},
                              {kAttrHidden, 'H', true},
                              {kAttrSystem, 'S', true},
                              {kAttrVolume, 'V', withVolume},
                              {kAttrDirectory, 'D', withDirectory},
                              {kAttrArchive, 'A', true}};
    std::string text;
    for (const Letter& l : letters)
        if (l.shown && (attributes & l.bit) != 0)
            text += l.letter;
    return text;
}
