/*
 * Reads two kinds of line: MS-DOS and IIS lines, with date, clock, size or tag, then name, and
 * OS/2 lines, with size, attributes, date, clock, then name. Both readers take the fields from the
 * left and answer Unreadable as soon as one does not fit, so that ParseListLine can try the next
 * reader. The entry stays untouched until FinishEntry fills it.
 */
#include "ftp/listing_parser_parts.h"

#include <string>

namespace {

// "03-04-19", "03-04-2019" or "03/04/2019" (month, day, year), or "2019-03-04".
bool ParseDosDate(std::string_view word, ListedTime& time) {
    if (word.size() == 10 && (word[4] == '-' || word[4] == '/') && word[7] == word[4])
        return ParseSmallNumber(word.substr(0, 4), time.year) &&
               ParseSmallNumber(word.substr(5, 2), time.month) &&
               ParseSmallNumber(word.substr(8, 2), time.day);
    if (word.size() < 8 || (word[2] != '-' && word[2] != '/') || word[5] != word[2] ||
        !ParseSmallNumber(word.substr(0, 2), time.month) ||
        !ParseSmallNumber(word.substr(3, 2), time.day) ||
        !ParseSmallNumber(word.substr(6), time.year))
        return false;
    const std::size_t digits = word.size() - 6;
    // The digit count decides the century: "96" gives 1996 and "2019" stays. A year of three
    // digits is refused below.
    time.year = FullYear(time.year, digits);
    return digits == 2 || digits == 4;
}

bool TakeHalfDay(std::string_view& word, bool& am, bool& pm) {
    am = word.ends_with("AM") || word.ends_with("am");
    pm = word.ends_with("PM") || word.ends_with("pm");
    if (am || pm)
        word.remove_suffix(2);
    return am || pm;
}

// "10:30AM", "10:30 PM", "22:30" or "22:30:15". The number of words used, or 0.
std::size_t ParseDosClock(const ListLine& line, std::size_t i, ListedTime& time) {
    std::string_view word = line.words[i].text;
    bool am = false, pm = false;
    std::size_t used = 1;
    if (!TakeHalfDay(word, am, pm) && i + 1 < line.words.size()) {
        std::string_view next = line.words[i + 1].text;
        // The next word counts only when it is just the two letters; a longer word that happens to
        // end in "am" is left alone.
        if (next.size() == 2 && TakeHalfDay(next, am, pm))
            used = 2;
    }
    if (!ParseClock(word, time) || time.hour == 24)
        return 0;
    if (am || pm) {
        if (time.hour < 1 || time.hour > 12)
            return 0;
        // 12 AM is hour 0 and 12 PM is 12 (12 % 12 + 12); 10 PM gives 22.
        time.hour = time.hour % 12 + (pm ? 12 : 0);
    }
    return used;
}

// "1,234,567" or "1.234.567" as well as "1234567".
bool ParseGroupedSize(std::string_view word, std::uint64_t& size) {
    if (ParseNumber(word, size))
        return true;
    const char separator = word.find(',') != std::string_view::npos ? ',' : '.';
    std::string digits;
    // The first group may have one to three digits, and each later one needs exactly three:
    // "1,234,567" is joined to 1234567, "1234,567" is refused.
    for (std::size_t groups = 0;; ++groups) {
        const std::size_t cut = std::min(word.find(separator), word.size());
        const std::string_view group = word.substr(0, cut);
        if (group.empty() || group.size() > 3 || (groups > 0 && group.size() != 3))
            return false;
        digits.append(group);
        if (cut == word.size())
            return groups > 0 && ParseNumber(digits, size);
        word.remove_prefix(cut + 1);
    }
}

} // namespace

LineResult ParseDosLine(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedTime time;
    if (words.size() < 4 || !ParseDosDate(words[0].text, time))
        return LineResult::Unreadable;
    const std::size_t clockWords = ParseDosClock(line, 1, time);
    // The size or tag is word 2 after "22:30" or "10:30PM" and word 3 after "10:30 PM"; one more
    // word must follow as the name.
    const std::size_t kind = 1 + clockWords;
    if (clockWords == 0 || !IsValidTime(time) || kind + 1 >= words.size())
        return LineResult::Unreadable;
    ListedFile file;
    const std::string_view tag = words[kind].text;
    // SYMLINKD marks both a folder and a link, SYMLINK only a link; a tag holds no number, so the
    // size is left as it is.
    file.directory = tag == "<DIR>" || tag == "<JUNCTION>" || tag == "<SYMLINKD>";
    file.link = tag == "<JUNCTION>" || tag == "<SYMLINK>" || tag == "<SYMLINKD>";
    if (!file.directory && !file.link && !ParseGroupedSize(tag, file.size))
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    file.name = line.From(kind + 1);
    // A link's target follows its name: "www [C:\inetpub\www]".
    if (file.link && file.name.ends_with(']'))
        file.name = file.name.substr(0, file.name.rfind(" ["));
    return FinishEntry(file, line.cp932Names, entry);
}

// OS/2: "     345      A          08-01-96   12:34  README.TXT", "0  DIR  12-18-96  10:45  SRC".
LineResult ParseOs2Line(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedFile file;
    if (words.size() < 4 || !ParseNumber(words[0].text, file.size))
        return LineResult::Unreadable;
    std::size_t i = 1;
    // Attribute words are short and without digits, so the loop stops at the date. "DIR" is tested
    // first because it too contains an "R", which otherwise means read-only.
    for (; i + 2 < words.size() && words[i].text.size() <= 3 && !HasDigit(words[i].text); ++i) {
        if (words[i].text == "DIR")
            file.directory = true;
        else if (words[i].text.find('R') != std::string_view::npos)
            file.readOnly = true;
    }
    ListedTime time;
    // A name must be left after date and clock. A clock with seconds other than 0 is not this
    // format.
    if (i + 2 >= words.size() || !ParseDosDate(words[i].text, time) ||
        !ParseClock(words[i + 1].text, time) || time.hour == 24 || time.second != 0)
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    file.name = line.From(i + 2);
    return FinishEntry(file, line.cp932Names, entry);
}
