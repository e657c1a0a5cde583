#include "ftp/listing_parser_parts.h"

namespace {

// "2003/06/07".
bool ParseSlashedDate(std::string_view word, ListedTime& time) {
    return word.size() == 10 && word[4] == '/' && word[7] == '/' &&
           ParseSmallNumber(word.substr(0, 4), time.year) &&
           ParseSmallNumber(word.substr(5, 2), time.month) &&
           ParseSmallNumber(word.substr(8, 2), time.day);
}

// "WYOSPT 3390 2003/06/07 1 200 FB 80 6160 PO INCLUDE.SRC": volume, unit, last referred,
// extents, tracks, record format and length, block size, organisation, name. A partitioned
// data set (PO) holds members as a folder holds files. The tracks give no size in bytes.
LineResult ReadDataSet(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedTime time;
    if (words.size() != 10 || !ParseSlashedDate(words[2].text, time))
        return LineResult::Unreadable;
    ListedFile file;
    file.directory = words[8].text.starts_with("PO");
    file.time = LocalCalendarTime(time);
    file.name = words[9].text;
    return FinishEntry(file, line.cp932Names, entry);
}

// "MEMBER1 01.03 2002/09/12 2002/10/11 09:37 11 11 0 USERID": name, version, created,
// changed date and time, lines now, lines at first, lines changed, user. Lines are no size in
// bytes.
LineResult ReadMember(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedTime created, changed;
    std::uint64_t lines = 0;
    if (words.size() < 8 || !ParseSlashedDate(words[2].text, created) ||
        !ParseSlashedDate(words[3].text, changed) || !ParseClock(words[4].text, changed) ||
        changed.hour == 24 || !ParseNumber(words[5].text, lines))
        return LineResult::Unreadable;
    ListedFile file;
    file.time = LocalCalendarTime(changed);
    file.name = words[0].text;
    return FinishEntry(file, line.cp932Names, entry);
}

} // namespace

// Data sets with nothing but a state and a name: "Migrated  OLD.DATA" (recalled when read),
// "ARCIVE Not Direct Access Device  TAPE.DATA", "Pseudo Directory  SUBQUAL".
LineResult ParseMvsLine(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    ListedFile file;
    if (words.size() == 2 && words[0].text == "Migrated")
        file.name = words[1].text;
    else if (words.size() == 6 && words[1].text == "Not" && words[2].text == "Direct")
        file.name = words[5].text;
    else if (words.size() == 3 && words[0].text == "Pseudo" && words[1].text == "Directory") {
        file.name = words[2].text;
        file.directory = true;
    } else {
        const LineResult dataSet = ReadDataSet(line, entry);
        return dataSet != LineResult::Unreadable ? dataSet : ReadMember(line, entry);
    }
    return FinishEntry(file, line.cp932Names, entry);
}
