/*
 * Turns the text of a directory reply into file entries. ParseListing splits the reply with
 * ListingLines and hands each line to ParseMlsdLine or ParseListLine; the latter tries the readers
 * of kReaders in turn until one recognises the line, and tests what they all refuse for headings,
 * rulers and status lines. The helpers for words, numbers and calendar times serve the readers,
 * and FinishEntry checks the name and fills the entry. Local times go through per-thread caches
 * tied to the value of TZ.
 */
#include "ftp/listing_parser.h"

#include "ftp/file_entry.h"
#include "ftp/listing_parser_parts.h"
#include "platform/text_codec.h"
#include "platform/text_utils.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

bool IsCp932TrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// In code page 932 a 0x5C after a lead byte is the second half of a character, not "\". A lead
// byte before anything that cannot follow it ("/", NUL) hides nothing.
bool IsUsableName(std::string_view name, bool cp932Names) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Both bytes of a pair are skipped together: 0x95 0x5C passes, while 0x5C after a
        // single-byte character is refused. A lead byte at the very end is looked at alone.
        if (cp932Names && IsCp932LeadByte(c) && i + 1 < name.size() &&
            IsCp932TrailByte(static_cast<unsigned char>(name[i + 1])))
            ++i;
        else if (c == '/' || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

// "total 12" in any language ("insgesamt 12", "合計 12"), also with a unit ("total 12K").
bool IsTotalLine(const std::vector<Word>& words) {
    return words.size() == 2 && !HasDigit(words[0].text) &&
           std::isdigit(static_cast<unsigned char>(words[1].text[0]));
}

using Reader = LineResult (*)(const ListLine&, CFileEntry&);
// Each reader refuses quickly what does not begin like its format.
constexpr Reader kReaders[] = {ParseUnixLine,  ParseDosLine,    ParseOs2Line,   ParseVmsLine,
                               ParseAs400Line, ParseMvsLine,    ParseCmsLine,   ParseVxWorksLine,
                               ParseOs9Line,   ParseTandemLine, ParseNortelLine};

} // namespace

namespace {

bool IsStatusLine(std::string_view line) {
    return line.size() >= 4 && line[0] >= '1' && line[0] <= '5' &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2])) && (line[3] == ' ' || line[3] == '-');
}

// "--------  ------", "=====".
bool IsRuler(std::string_view line) {
    return line.find_first_not_of("-=_* \t") == std::string_view::npos &&
           line.find_first_of("-=_*") != std::string_view::npos;
}

// The column headings that VxWorks, OS-9, Tandem, MVS and others print above their entries.
bool IsHeading(const std::vector<Word>& words) {
    static constexpr std::string_view kHeadings[] = {
        "name",   "size",      "date",     "time",         "owner", "volume", "unit",  "referred",
        "dsorg",  "dsname",    "created",  "changed",      "file",  "code",   "eof",   "attributes",
        "sector", "bytecount", "modified", "modification", "rwep",  "recfm",  "lrecl", "blksz"};
    // Three known words are needed, so "Name Size Date" is a heading but a line with only one or
    // two of them is not.
    int known = 0;
    for (const Word& word : words)
        for (const std::string_view heading : kHeadings)
            if (EqualsIgnoreAsciiCase(word.text, heading))
                ++known;
    return known >= 3;
}

} // namespace

bool ListsNothing(std::string_view line) {
    const std::vector<Word> words = SplitWords(line);
    // A heading must hold no digit, because a line with one may describe a file.
    return words.empty() || IsStatusLine(line) || IsRuler(line) ||
           (!HasDigit(line) && IsHeading(words));
}

std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool IsValidTime(const ListedTime& t) {
    // Month lengths are not checked: 31 April passes, and mktime or timegm carries it on to 1 May.
    // Hour 24 is refused, so it has to be converted first, as ListedLocalTime does.
    return t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second <= 60;
}

namespace {

std::tm CalendarFields(const ListedTime& t) {
    std::tm fields{};
    fields.tm_year = t.year - 1900;
    fields.tm_mon = t.month - 1;
    fields.tm_mday = t.day;
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
    // -1 lets mktime find out by itself whether summer time applies.
    fields.tm_isdst = -1;
    return fields;
}

} // namespace

namespace {

// mktime and localtime read the zone file again on every call, and a listing has few distinct
// hours: remember the start of recent hours, for the zone they were computed in.
struct HourStart {
    std::string zone;
    int key = -1;
    std::int64_t value = 0;
};

const char* ZoneName() {
    const char* zone = std::getenv("TZ");
    return zone ? zone : "";
}

std::int64_t LocalHourStart(const ListedTime& t) {
    thread_local HourStart cache[64];
    // Each factor exceeds the largest value of the field it makes room for (12, 31, 23), so no two
    // valid hours share a key: 2024-12-18 21h gives 20217285. Year 9999 still fits an int.
    const int key = ((t.year * 13 + t.month) * 32 + t.day) * 24 + t.hour;
    // The 32-bit product is shifted down to its top 6 bits, 0 to 63, one value for each of the 64
    // slots; the size and the shift must change together. Hours that fall on the same slot replace
    // one another.
    HourStart& slot = cache[(static_cast<std::uint32_t>(key) * 2654435761u) >> 26];
    const char* zone = ZoneName();
    if (slot.key != key || slot.zone != zone) {
        std::tm fields = CalendarFields({t.year, t.month, t.day, t.hour, 0, 0});
        const std::time_t value = std::mktime(&fields);
        // 0 stands for "no time" in LocalCalendarTime, so a failed mktime is stored as 0.
        slot = {zone, key, value == static_cast<std::time_t>(-1) ? 0 : value};
    }
    return slot.value;
}

} // namespace

std::int64_t LocalCalendarTime(const ListedTime& t) {
    if (t.year < 1900 || !IsValidTime(t))
        return 0;
    const std::int64_t hour = LocalHourStart(t);
    // Only the hour is cached; 21:22:33 is the start of hour 21 plus 22 * 60 + 33 = 1353 seconds.
    return hour == 0 ? 0 : hour + t.minute * 60 + t.second;
}

int LocalYear(std::int64_t when) {
    // ParseListing passes one `now` for the whole reply, so remembering a single hour spares the
    // repeated localtime_r calls. A changed TZ discards it.
    thread_local std::int64_t lastHour = -1;
    thread_local std::string lastZone;
    thread_local int lastYear = 0;
    const char* zone = ZoneName();
    if (when / 3600 != lastHour || lastZone != zone) {
        const std::time_t t = when;
        std::tm fields{};
        localtime_r(&t, &fields);
        lastHour = when / 3600;
        lastZone = zone;
        lastYear = fields.tm_year + 1900;
    }
    return lastYear;
}

std::int64_t UtcCalendarTime(const ListedTime& t) {
    if (t.year < 1900 || !IsValidTime(t))
        return 0;
    std::tm fields = CalendarFields(t);
    return timegm(&fields);
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    // At most 19 digits stay below 2^64 (about 1.8e19), so the sum cannot overflow; `value` is
    // written only on success.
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

bool ParseSmallNumber(std::string_view text, int& value) {
    std::uint64_t number = 0;
    // Nine digits at most, 999999999, fit an int.
    if (text.size() > 9 || !ParseNumber(text, number))
        return false;
    value = static_cast<int>(number);
    return true;
}

bool HasDigit(std::string_view text) {
    for (const char c : text)
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

std::vector<Word> SplitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos)
            return words;
        const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
        // The offset lets a reader go back to the original line and take a name with its inner
        // runs of spaces, which the words alone have lost.
        words.push_back({line.substr(pos, end - pos), pos});
        pos = end;
    }
}

std::string_view ListLine::After(std::size_t i) const {
    // Skips exactly one character after word `i`, so further spaces stay at the front of the
    // result; when nothing follows, the result is empty.
    return text.substr(std::min(words[i].offset + words[i].text.size() + 1, text.size()));
}

LineResult FinishEntry(const ListedFile& file, bool cp932Names, CFileEntry& entry) {
    // "." and ".." of "LIST -a" are no entries of the folder.
    if (file.name.empty() || file.name == "." || file.name == "..")
        return LineResult::NotAnEntry;
    // Set before the check, because ParseListing reports a refused name from the entry.
    entry.m_strName = std::string(file.name);
    if (!IsUsableName(file.name, cp932Names))
        return LineResult::BadName;
    entry.m_nSize = file.size;
    entry.m_tCreation = entry.m_tLastAccess = entry.m_tLastWrite = file.time;
    entry.m_dwAttributes = file.directory ? kAttrDirectory : kAttrNormal;
    // Read-only replaces kAttrNormal but leaves kAttrDirectory in place.
    if (file.readOnly)
        entry.m_dwAttributes = (entry.m_dwAttributes & kAttrDirectory) | kAttrReadOnly;
    if (file.link)
        entry.m_dwAttributes |= kAttrLink;
    entry.m_nMark = 0;
    return LineResult::Entry;
}

LineResult ParseListLine(std::string_view text, std::int64_t now, CFileEntry& entry,
                         bool cp932Names) {
    ListLine line{WithoutCr(text), {}, now, cp932Names};
    line.words = SplitWords(line.text);
    if (line.words.empty() || IsTotalLine(line.words))
        return LineResult::NotAnEntry;
    if (line.text.starts_with('+'))
        return ParseEplfLine(line, entry);
    // The first answer other than Unreadable is final, even NotAnEntry or BadName, so the order of
    // kReaders matters.
    for (const Reader reader : kReaders) {
        const LineResult result = reader(line, entry);
        if (result != LineResult::Unreadable)
            return result;
    }
    // Asked last: an OS/2 line such as "345 A 08-01-96 12:34 README.TXT" begins like a status line
    // and would be dropped if this test came first.
    return ListsNothing(line.text) ? LineResult::NotAnEntry : LineResult::Unreadable;
}

std::vector<std::string> ListingLines(std::string_view reply) {
    std::vector<std::string> lines;
    while (!reply.empty()) {
        const std::size_t end = std::min(reply.find('\n'), reply.size());
        const std::string_view line = WithoutCr(reply.substr(0, end));
        reply.remove_prefix(std::min(end + 1, reply.size()));
        // The leading blank is kept when joining, so it parts the VMS name from the fields that
        // follow it.
        if (!lines.empty() && IsVmsNameOnly(lines.back()) && !line.empty() &&
            (line[0] == ' ' || line[0] == '\t'))
            lines.back().append(line);
        else
            lines.emplace_back(line);
    }
    return lines;
}

void ParseListing(std::string_view reply, bool mlsd, std::int64_t now, CFileEntryList& list,
                  std::vector<std::string>& badNames, bool cp932Names) {
    for (const std::string& line : ListingLines(reply)) {
        CFileEntry entry;
        const LineResult result = mlsd ? ParseMlsdLine(line, entry, cp932Names)
                                       : ParseListLine(line, now, entry, cp932Names);
        if (result == LineResult::Entry)
            list.Add(entry);
        else if (result == LineResult::BadName)
            badNames.push_back(entry.m_strName);
    }
}
