#include "ftp/listing_parser_parts.h"

namespace {

// "24-Feb-05".
bool ParseTandemDate(std::string_view word, ListedTime& time) {
    if (word.size() != 9 || word[2] != '-' || word[6] != '-')
        return false;
    time.month = MonthFromName(word.substr(3, 3));
    if (time.month == 0 || !ParseSmallNumber(word.substr(0, 2), time.day) ||
        !ParseSmallNumber(word.substr(7), time.year))
        return false;
    time.year = FullYear(time.year, 2);
    return true;
}

// The file code, "101", or "101O" for an odd unstructured file.
bool IsFileCode(std::string_view word) {
    std::uint64_t code = 0;
    if (word.ends_with('O'))
        word.remove_suffix(1);
    return ParseNumber(word, code);
}

} // namespace

// Tandem / HP NonStop Guardian: "ALTERLOG  101  146 24-Feb-05 15:50:04 255, 0 \"nnnn\"": name,
// file code, end of file (the size), date, time, owner group and user, security.
LineResult ParseTandemLine(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedFile file;
    ListedTime time;
    if (words.size() < 6 || !IsFileCode(words[1].text) || !ParseNumber(words[2].text, file.size) ||
        !ParseTandemDate(words[3].text, time) || !ParseClock(words[4].text, time) ||
        time.hour == 24)
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    file.name = words[0].text;
    return FinishEntry(file, line.cp932Names, entry);
}
