#include "ftp/file_entry.h"
#include "ftp/listing_parser_parts.h"

namespace {

// "-rw-r--r--", short forms such as "drwxrwx", an ACL mark ("+", "@", ".") at the end, and
// Plan 9's "--rw-r--r--", "a-rw-rw-rw-" and "d-rwxr-xr-x".
bool IsModeWord(std::string_view word) {
    if (word.size() < 7 || word.size() > 11 ||
        std::string_view("-dlbcpsa").find(word[0]) == std::string_view::npos)
        return false;
    for (std::size_t i = 1; i < word.size(); ++i)
        if (std::string_view("-rwxsStTlL").find(word[i]) == std::string_view::npos &&
            !(i == word.size() - 1 &&
              std::string_view("+@.").find(word[i]) != std::string_view::npos))
            return false;
    return true;
}

// The owner's permissions begin after the type letter, and after Plan 9's second letter.
bool OwnerCannotWrite(std::string_view mode) {
    const bool plan9 = mode.size() == 11 && (mode[1] == '-' || mode[1] == 'l') &&
                       std::string_view("+@.").find(mode[10]) == std::string_view::npos;
    const std::size_t write = plan9 ? 3 : 2;
    return mode[write] != 'w';
}

// NetWare: "d [RWCEAFMS] owner ..."; without W the folder or file cannot be written.
bool IsNetWareStart(const ListLine& line) {
    if (line.words.size() < 6 || (line.words[0].text != "d" && line.words[0].text != "-"))
        return false;
    const std::string_view rights = line.words[1].text;
    return rights.size() >= 3 && rights.front() == '[' && rights.back() == ']';
}

enum class SizeWord { Size, Negative, None };

// The size before the date: a number, or one glued to the owner or group when the columns ran
// together ("ftpgroup123456"). A negative size is refused.
SizeWord ReadSize(std::string_view word, std::uint64_t& size) {
    if (ParseNumber(word, size))
        return SizeWord::Size;
    std::uint64_t digits = 0;
    if (word.size() > 1 && word[0] == '-' && ParseNumber(word.substr(1), digits))
        return SizeWord::Negative;
    std::size_t start = word.size();
    while (start > 0 && word[start - 1] >= '0' && word[start - 1] <= '9')
        --start;
    if (start == 0 || start == word.size() || !ParseNumber(word.substr(start), size))
        return SizeWord::None;
    // A device's "major,minor" in one word.
    if (word[start - 1] == ',')
        size = 0;
    return SizeWord::Size;
}

// A year is one character narrower than a time of day, and "ls" pads it to the same width:
// in front ("Mar  4  2019") or, in many locales, behind ("3. Mai 2024  name").
std::string_view NameAfterDate(const ListLine& line, std::size_t first, std::size_t last,
                               bool endsInYear) {
    std::string_view name = line.After(last);
    const Word& year = line.words[last];
    const bool paddedInFront =
        last > first &&
        year.offset - (line.words[last - 1].offset + line.words[last - 1].text.size()) > 1;
    if (endsInYear && !paddedInFront && name.size() > 1 && name[0] == ' ')
        name.remove_prefix(1);
    return name;
}

// "name -> target"; where the name or the target holds " -> " too, the size, which is the
// length of the target, tells which arrow is the link's.
std::string_view LinkName(std::string_view text, std::uint64_t size) {
    constexpr std::string_view kArrow = " -> ";
    const std::size_t first = text.find(kArrow);
    for (std::size_t arrow = first; arrow != std::string_view::npos;
         arrow = text.find(kArrow, arrow + 1))
        if (text.size() - arrow - kArrow.size() == size)
            return text.substr(0, arrow);
    return text.substr(0, first);
}

// A size of four digits after a numeric group ("0 0 8648 Mar 04 2019") reads as the year of a
// year-first date too: when the next word also reads as a size before a date, that is the
// date ls wrote.
bool DateFollowsNext(const ListLine& line, std::size_t i) {
    std::uint64_t size = 0;
    ListedTime time;
    bool endsInYear = false;
    return i + 1 < line.words.size() && ReadSize(line.words[i].text, size) == SizeWord::Size &&
           ReadLsDate(line, i + 1, time, endsInYear) != 0;
}

// The owner and group columns vary (numeric, named, missing, glued to the size): the size is
// the word before the first date.
LineResult ReadFromDate(const ListLine& line, std::size_t first, ListedFile& file, bool trimName,
                        CFileEntry& entry) {
    for (std::size_t i = first; i < line.words.size(); ++i) {
        const SizeWord size = ReadSize(line.words[i - 1].text, file.size);
        ListedTime time;
        bool endsInYear = false;
        const std::size_t last = size == SizeWord::None ? 0 : ReadLsDate(line, i, time, endsInYear);
        if (last == 0 || last + 1 >= line.words.size() || DateFollowsNext(line, i))
            continue;
        if (size == SizeWord::Negative)
            return LineResult::Unreadable;
        file.time = ListedLocalTime(time);
        // One blank separates the date from the name, which may begin with blanks itself.
        file.name = trimName ? line.From(last + 1) : NameAfterDate(line, i, last, endsInYear);
        if (file.link)
            file.name = LinkName(file.name, file.size);
        return FinishEntry(file, line.cp932Names, entry);
    }
    return LineResult::Unreadable;
}

} // namespace

LineResult ParseUnixLine(const ListLine& line, CFileEntry& entry) {
    ListedFile file;
    if (IsNetWareStart(line)) {
        file.directory = line.words[0].text == "d";
        file.readOnly = line.words[1].text.find('W') == std::string_view::npos;
        // NetWare pads the name column.
        return ReadFromDate(line, 3, file, true, entry);
    }
    if (line.words.size() < 4 || !IsModeWord(line.words[0].text))
        return LineResult::Unreadable;
    const std::string_view mode = line.words[0].text;
    file.directory = mode[0] == 'd';
    file.link = mode[0] == 'l';
    file.readOnly = OwnerCannotWrite(mode);
    const LineResult result = ReadFromDate(line, 2, file, false, entry);
    // Devices list "major, minor" where files list their size.
    if (result == LineResult::Entry && (mode[0] == 'c' || mode[0] == 'b'))
        entry.m_nSize = 0;
    return result;
}
