#include "ftp/listing_parser_parts.h"

namespace {

// "2003-06-13" or "6/13/03".
bool ParseCmsDate(std::string_view word, ListedTime& time) {
    if (word.size() == 10 && word[4] == '-' && word[7] == '-')
        return ParseSmallNumber(word.substr(0, 4), time.year) &&
               ParseSmallNumber(word.substr(5, 2), time.month) &&
               ParseSmallNumber(word.substr(8, 2), time.day);
    const std::size_t slash1 = word.find('/');
    const std::size_t slash2 = word.rfind('/');
    if (slash1 == std::string_view::npos || slash1 == slash2 || word.size() - slash2 != 3 ||
        !ParseSmallNumber(word.substr(0, slash1), time.month) ||
        !ParseSmallNumber(word.substr(slash1 + 1, slash2 - slash1 - 1), time.day) ||
        !ParseSmallNumber(word.substr(slash2 + 1), time.year))
        return false;
    time.year = FullYear(time.year, 2);
    return true;
}

} // namespace

// z/VM CMS: "PROFILE  EXEC  A1 V  68  22  1 2003-06-13 14:11:55 -": file name, type and mode,
// record format and length, records, blocks, date, time, label. A fixed-length file holds
// records × length bytes; a variable-length one lists no size. A shared-file-system folder is
// "SUBDIR  DIR  -  -  -  -  - 2003-06-13 14:11:55 -".
LineResult ParseCmsLine(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedTime time;
    if (words.size() != 10 || !ParseCmsDate(words[7].text, time) ||
        !ParseClock(words[8].text, time) || time.hour == 24)
        return LineResult::Unreadable;
    ListedFile file;
    file.time = LocalCalendarTime(time);
    file.directory = words[1].text == "DIR" && words[2].text == "-";
    std::uint64_t length = 0, records = 0;
    if (file.directory) {
        file.name = words[0].text;
        return FinishEntry(file, line.cp932Names, entry);
    }
    if (!ParseNumber(words[4].text, length) || !ParseNumber(words[5].text, records) ||
        (words[3].text != "F" && words[3].text != "V") || length > (1u << 20) ||
        records > (1ull << 40))
        return LineResult::Unreadable;
    if (words[3].text == "F")
        file.size = length * records;
    const std::string name = std::string(words[0].text) + "." + std::string(words[1].text);
    file.name = name;
    return FinishEntry(file, line.cp932Names, entry);
}
