#include "ftp/listing_parser.h"

#include "ftp/file_entry.h"
#include "ftp/listing_parser_parts.h"
#include "platform/text_codec.h"

#include <cctype>
#include <ctime>

namespace {

bool IsCp932TrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// In code page 932 a 0x5C after a lead byte is the second half of a character, not "\". A lead
// byte before anything that cannot follow it ("/", NUL) hides nothing.
bool IsUsableName(std::string_view name, bool cp932Names) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (cp932Names && IsCp932LeadByte(c) && i + 1 < name.size() &&
            IsCp932TrailByte(static_cast<unsigned char>(name[i + 1])))
            ++i;
        else if (c == '/' || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

} // namespace

std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool IsValidTime(const ListedTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 &&
           t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second <= 60;
}

std::int64_t LocalCalendarTime(const ListedTime& t) {
    if (t.year < 1900 || !IsValidTime(t))
        return 0;
    std::tm fields{};
    fields.tm_year = t.year - 1900;
    fields.tm_mon = t.month - 1;
    fields.tm_mday = t.day;
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
    fields.tm_isdst = -1;
    const std::time_t value = std::mktime(&fields);
    return value == static_cast<std::time_t>(-1) ? 0 : value;
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19)
        return false;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    value = number;
    return true;
}

std::vector<Word> SplitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos)
            return words;
        const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
        words.push_back({line.substr(pos, end - pos), pos});
        pos = end;
    }
}

LineResult FinishEntry(const ListedFile& file, bool cp932Names, CFileEntry& entry) {
    // "." and ".." of "LIST -a" are no entries of the folder.
    if (file.name.empty() || file.name == "." || file.name == "..")
        return LineResult::NotAnEntry;
    entry.m_strName = std::string(file.name);
    if (!IsUsableName(file.name, cp932Names))
        return LineResult::BadName;
    entry.m_nSize = file.size;
    entry.m_tCreation = entry.m_tLastAccess = entry.m_tLastWrite = file.time;
    entry.m_dwAttributes = file.directory ? kAttrDirectory : kAttrNormal;
    if (file.readOnly)
        entry.m_dwAttributes = (entry.m_dwAttributes & kAttrDirectory) | kAttrReadOnly;
    if (file.link)
        entry.m_dwAttributes |= kAttrLink;
    entry.m_nMark = 0;
    return LineResult::Entry;
}

LineResult ParseListLine(std::string_view line, std::int64_t now, CFileEntry& entry,
                         bool cp932Names) {
    line = WithoutCr(line);
    const std::vector<Word> words = SplitWords(line);
    std::uint64_t blocks = 0;
    if (words.empty() ||
        (words.size() == 2 && words[0].text == "total" && ParseNumber(words[1].text, blocks)))
        return LineResult::NotAnEntry;
    if (line.starts_with('+'))
        return ParseEplfLine(line, cp932Names, entry);
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
        return ParseDosLine(line, cp932Names, entry);
    return ParseUnixLine(line, now, cp932Names, entry);
}

void ParseListing(std::string_view reply, bool mlsd, std::int64_t now, CFileEntryList& list,
                  std::vector<std::string>& badNames, bool cp932Names) {
    while (!reply.empty()) {
        const std::size_t end = std::min(reply.find('\n'), reply.size());
        const std::string_view line = reply.substr(0, end);
        reply.remove_prefix(std::min(end + 1, reply.size()));
        CFileEntry entry;
        const LineResult result = mlsd ? ParseMlsdLine(line, entry, cp932Names)
                                       : ParseListLine(line, now, entry, cp932Names);
        if (result == LineResult::Entry)
            list.Add(entry);
        else if (result == LineResult::BadName)
            badNames.push_back(entry.m_strName);
    }
}
