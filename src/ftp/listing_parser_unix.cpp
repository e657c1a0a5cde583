#include "ftp/listing_parser_parts.h"
#include "platform/text_utils.h"

#include <ctime>

namespace {

constexpr std::int64_t kDay = 86400;
// "ls" drops the year for dates of the last six months (about 183 days), so a year-less date
// lies in the window that reaches up to about six months ahead of now, for host clocks and
// time zones that differ from ours.
constexpr std::int64_t kYearlessAhead = 180 * kDay;

int MonthOf(std::string_view word) {
    static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                              "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string lower = AsciiLower(word);
    for (int i = 0; i < 12; ++i)
        if (lower == kMonths[i])
            return i + 1;
    return 0;
}

// "10:30" or "10:30:15".
bool ParseClock(std::string_view word, ListedTime& time) {
    std::uint64_t h = 0, m = 0, s = 0;
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos || !ParseNumber(word.substr(0, colon), h))
        return false;
    const std::string_view rest = word.substr(colon + 1);
    const std::size_t colon2 = rest.find(':');
    if (!ParseNumber(rest.substr(0, colon2), m) ||
        (colon2 != std::string_view::npos && !ParseNumber(rest.substr(colon2 + 1), s)))
        return false;
    time.hour = int(h);
    time.minute = int(m);
    time.second = int(s);
    return h < 24 && m < 60 && s <= 60;
}

int LocalYear(std::int64_t when) {
    const std::time_t t = when;
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields.tm_year + 1900;
}

// The year that puts the date in the window around now that year-less listings use.
void InferYear(ListedTime& time, std::int64_t now) {
    time.year = LocalYear(now);
    const std::int64_t candidate = LocalCalendarTime(time);
    if (candidate - now > kYearlessAhead)
        --time.year;
    else if (now - candidate > 365 * kDay - kYearlessAhead)
        ++time.year;
}

// Month, day and year or time of day at words[i..i+2], after a size at words[i-1].
bool ReadDate(const std::vector<Word>& words, std::size_t i, std::int64_t now, ListedFile& file) {
    ListedTime time;
    std::uint64_t day = 0, year = 0;
    time.month = MonthOf(words[i].text);
    if (time.month == 0 || !ParseNumber(words[i - 1].text, file.size) ||
        !ParseNumber(words[i + 1].text, day) || day < 1 || day > 31)
        return false;
    time.day = int(day);
    const std::string_view last = words[i + 2].text;
    if (ParseClock(last, time))
        InferYear(time, now);
    else if (last.size() == 4 && ParseNumber(last, year))
        time.year = int(year);
    else
        return false;
    file.time = LocalCalendarTime(time);
    return true;
}

bool IsModeWord(std::string_view word) {
    return word.size() >= 10 && std::string_view("-dlbcps").find(word[0]) != std::string_view::npos;
}

} // namespace

LineResult ParseUnixLine(std::string_view line, std::int64_t now, bool cp932Names,
                         CFileEntry& entry) {
    const std::vector<Word> words = SplitWords(line);
    if (words.size() < 6 || !IsModeWord(words[0].text))
        return LineResult::Unreadable;
    ListedFile file;
    // The owner and group columns vary (numeric, named, missing): find the date instead.
    for (std::size_t i = 2; i + 3 < words.size(); ++i) {
        if (!ReadDate(words, i, now, file))
            continue;
        const Word& last = words[i + 2];
        // One blank separates the date from the name, which may begin with blanks itself.
        std::string_view name = line.substr(last.offset + last.text.size() + 1);
        const char type = words[0].text[0];
        if (type == 'l')
            name = name.substr(0, name.find(" -> "));
        file.name = name;
        file.directory = type == 'd';
        file.link = type == 'l';
        file.readOnly = words[0].text[2] != 'w';
        return FinishEntry(file, cp932Names, entry);
    }
    return LineResult::Unreadable;
}
