#include "ftp/listing_parser_parts.h"

namespace {

// "03-04-19" or "03-04-2019" (month, day, year); two-digit years below 70 are 20xx.
bool ParseDosDate(std::string_view word, ListedTime& time) {
    std::uint64_t m = 0, d = 0, y = 0;
    if (word.size() < 8 || word[2] != '-' || word[5] != '-' || !ParseNumber(word.substr(0, 2), m) ||
        !ParseNumber(word.substr(3, 2), d) || !ParseNumber(word.substr(6), y))
        return false;
    const std::size_t digits = word.size() - 6;
    if (digits == 2)
        y += y < 70 ? 2000 : 1900;
    else if (digits != 4)
        return false;
    time.month = int(m);
    time.day = int(d);
    time.year = int(y);
    return true;
}

// "10:30AM", "12:05PM" or "22:30".
bool ParseDosClock(std::string_view word, ListedTime& time) {
    std::uint64_t h = 0, m = 0;
    const bool pm = word.ends_with("PM") || word.ends_with("pm");
    const bool am = word.ends_with("AM") || word.ends_with("am");
    if (am || pm)
        word.remove_suffix(2);
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos || !ParseNumber(word.substr(0, colon), h) ||
        !ParseNumber(word.substr(colon + 1), m))
        return false;
    if ((am || pm) && (h < 1 || h > 12))
        return false;
    if (am || pm)
        h = h % 12 + (pm ? 12 : 0);
    time.hour = int(h);
    time.minute = int(m);
    return true;
}

} // namespace

LineResult ParseDosLine(std::string_view line, bool cp932Names, CFileEntry& entry) {
    const std::vector<Word> words = SplitWords(line);
    ListedTime time;
    if (words.size() < 4 || !ParseDosDate(words[0].text, time) ||
        !ParseDosClock(words[1].text, time) || !IsValidTime(time))
        return LineResult::Unreadable;
    ListedFile file;
    file.directory = words[2].text == "<DIR>";
    if (!file.directory && !ParseNumber(words[2].text, file.size))
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    file.name = line.substr(words[3].offset);
    return FinishEntry(file, cp932Names, entry);
}
