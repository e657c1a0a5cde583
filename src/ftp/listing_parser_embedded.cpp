/*
 * Reads the listing lines of VxWorks, OS-9 and Nortel routers. Each line parser checks the words
 * by position and returns Unreadable at the first one that does not fit; entry is handed on only
 * once the whole line has matched. The fields gather in a ListedFile and a ListedTime, then
 * LocalCalendarTime turns the date into file.time and FinishEntry decides the result. The names
 * are views into the line, so its text must stay alive until FinishEntry returns.
 */
#include "ftp/listing_parser_parts.h"

namespace {

// "OCT-04-2005" (VxWorks).
bool ParseMonthFirstDate(std::string_view word, ListedTime& time) {
    if (word.size() != 11 || word[3] != '-' || word[6] != '-')
        return false;
    time.month = MonthFromName(word.substr(0, 3));
    // Month 0 means an unknown name and ends the parse. The length test above leaves exactly four
    // characters for the year.
    return time.month != 0 && ParseSmallNumber(word.substr(4, 2), time.day) &&
           ParseSmallNumber(word.substr(7), time.year);
}

// "yy/mm/dd" (OS-9) or "dd/mm/yy" (Nortel).
bool ParseTwoDigitDate(std::string_view word, bool yearFirst, ListedTime& time) {
    int a = 0, b = 0, c = 0;
    if (word.size() != 8 || word[2] != '/' || word[5] != '/' ||
        !ParseSmallNumber(word.substr(0, 2), a) || !ParseSmallNumber(word.substr(3, 2), b) ||
        !ParseSmallNumber(word.substr(6, 2), c))
        return false;
    // With yearFirst, "05/03/15" is 15 March 2005; without it, "06/03/04" is 6 March 2004. The
    // month is in the middle either way.
    time.year = FullYear(yearFirst ? a : c, 2);
    time.month = b;
    time.day = yearFirst ? c : a;
    return true;
}

// Only the form is tested; the sector's value is not needed, but it helps to tell an OS-9 line
// from others.
bool ParseHexNumber(std::string_view word) {
    return !word.empty() &&
           word.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

} // namespace

// VxWorks: "   41216       OCT-04-2005 12:14:05    VXWORKS.BIN", "0  JAN-01-1980 00:00:00  DIR1
// <DIR>".
LineResult ParseVxWorksLine(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedFile file;
    ListedTime time;
    // The count comes first because the later tests index the words. ParseClock accepts "24:00",
    // so hour 24 is refused separately.
    if (words.size() < 4 || !ParseNumber(words[0].text, file.size) ||
        !ParseMonthFirstDate(words[1].text, time) || !ParseClock(words[2].text, time) ||
        time.hour == 24)
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    file.name = line.From(3);
    // A fourth word "<DIR>" with nothing after it is the name itself, hence more than four words.
    file.directory = words.size() > 4 && words.back().text == "<DIR>";
    if (file.directory) {
        // Offsets count from the start of the line, so their difference is the name plus its
        // padding: 25 and 34 leave 9 characters, which the next line trims to "DIR1".
        file.name = file.name.substr(0, words.back().offset - words[3].offset);
        file.name = file.name.substr(0, file.name.find_last_not_of(" \t") + 1);
    }
    return FinishEntry(file, line.cp932Names, entry);
}

// OS-9 "dir -e": " 0.0   05/03/15 1430   d-ewrewr   7fc   160   CMDS": group.user, date,
// time (hhmm), attributes (directory, shared, then public and owner execute, write, read),
// first sector (hex), bytes, name.
LineResult ParseOs9Line(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedFile file;
    ListedTime time;
    // This runs before the word count is checked, so an empty line needs its own case.
    const std::string_view owner = words.empty() ? std::string_view() : words[0].text;
    const std::size_t dot = owner.find('.');
    std::uint64_t n = 0;
    if (words.size() < 7 || dot == std::string_view::npos ||
        !ParseNumber(owner.substr(0, dot), n) || !ParseNumber(owner.substr(dot + 1), n) ||
        !ParseTwoDigitDate(words[1].text, true, time) || words[2].text.size() != 4 ||
        !ParseSmallNumber(words[2].text.substr(0, 2), time.hour) ||
        !ParseSmallNumber(words[2].text.substr(2), time.minute) || words[3].text.size() != 8 ||
        !ParseHexNumber(words[4].text) || !ParseNumber(words[5].text, file.size))
        return LineResult::Unreadable;
    const std::string_view attributes = words[3].text;
    file.directory = attributes[0] == 'd';
    // In "d-ewrewr" index 6 is the owner's "w"; the length test above keeps this index in range.
    file.readOnly = attributes[6] != 'w';
    file.time = LocalCalendarTime(time);
    file.name = line.From(6);
    return FinishEntry(file, line.cp932Names, entry);
}

// Nortel routers (wfFtp): "BOOT.CFG   1014196  06/03/04  Thur.  10:20:03": name, size,
// day/month/year, weekday, time.
LineResult ParseNortelLine(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedFile file;
    ListedTime time;
    // Exactly five words are required, so a name with a blank in it makes the line Unreadable.
    if (words.size() != 5 || !ParseNumber(words[1].text, file.size) ||
        !ParseTwoDigitDate(words[2].text, false, time) || !words[3].text.ends_with('.') ||
        HasDigit(words[3].text) || !ParseClock(words[4].text, time) || time.hour == 24)
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    file.name = words[0].text;
    return FinishEntry(file, line.cp932Names, entry);
}
