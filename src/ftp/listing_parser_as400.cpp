#include "ftp/listing_parser_parts.h"

namespace {

// The job's date format: "02/23/00" (month, day, year), "00/02/23" (year first, told by a
// first number that is no month) or "23.02.00" (day, month, year).
bool ParseAs400Date(std::string_view word, ListedTime& time) {
    if (word.size() != 8 || word[5] != word[2] || (word[2] != '/' && word[2] != '.'))
        return false;
    int a = 0, b = 0, c = 0;
    if (!ParseSmallNumber(word.substr(0, 2), a) || !ParseSmallNumber(word.substr(3, 2), b) ||
        !ParseSmallNumber(word.substr(6, 2), c))
        return false;
    if (word[2] == '.')
        time = {FullYear(c, 2), b, a};
    else if (a > 12)
        time = {FullYear(a, 2), b, c};
    else
        time = {FullYear(c, 2), a, b};
    return true;
}

bool IsDirectoryType(std::string_view type) {
    return type == "*DIR" || type == "*LIB" || type == "*FLR" || type == "*DDIR";
}

} // namespace

// "QSYS  77824 02/23/00 15:09:55 *DIR  QSYS.LIB/": owner, size, date, time, object type, name;
// a folder's name ends in "/". A member of a file lists only "OWNER  *MEM  LIB.LIB/F.FILE/M.MBR".
LineResult ParseAs400Line(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedFile file;
    if (words.size() == 3 && words[1].text == "*MEM") {
        file.name = words[2].text.substr(words[2].text.rfind('/') + 1);
        return FinishEntry(file, line.cp932Names, entry);
    }
    ListedTime time;
    if (words.size() < 6 || !words[4].text.starts_with('*') ||
        !ParseNumber(words[1].text, file.size) || !ParseAs400Date(words[2].text, time) ||
        !ParseClock(words[3].text, time) || time.hour == 24)
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    file.name = line.From(5);
    file.directory = IsDirectoryType(words[4].text) || file.name.ends_with('/');
    if (file.name.ends_with('/'))
        file.name.remove_suffix(1);
    return FinishEntry(file, line.cp932Names, entry);
}
