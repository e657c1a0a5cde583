/*
 * Reads VMS directory lines, whose words are name with version, blocks, date and time, with the
 * protection last. ParseVmsLine sets headings and totals aside first, then tests the words in
 * order and fills a ListedFile for FinishEntry. IsVmsNameOnly applies the same SplitVersion test
 * to a line without blanks, so that a caller can recognise an entry that continues on the next
 * line.
 */
#include "ftp/listing_parser_parts.h"
#include "platform/text_utils.h"

namespace {

constexpr std::uint64_t kBlockSize = 512;

// "INDEX.HTML;3": the name and its version.
bool SplitVersion(std::string_view word, std::string_view& name) {
    // The last semicolon counts, so "A;B;3" gives "A;B". name is left alone on failure.
    const std::size_t semicolon = word.rfind(';');
    std::uint64_t version = 0;
    if (semicolon == std::string_view::npos || semicolon == 0 ||
        !ParseNumber(word.substr(semicolon + 1), version))
        return false;
    name = word.substr(0, semicolon);
    return true;
}

// "12" or "12/16": blocks used (of those allocated).
bool ParseBlocks(std::string_view word, std::uint64_t& size) {
    std::uint64_t blocks = 0;
    // Without a slash the whole word is parsed. The limit keeps the product within 64 bits: 2^50
    // blocks of 2^9 bytes make 2^59. "12/16" gives 12 * 512 = 6144 bytes.
    if (!ParseNumber(word.substr(0, word.find('/')), blocks) || blocks > (1ull << 50))
        return false;
    size = blocks * kBlockSize;
    return true;
}

// "2-JUL-2003".
bool ParseVmsDate(std::string_view word, ListedTime& time) {
    const std::size_t dash1 = word.find('-');
    const std::size_t dash2 = word.rfind('-');
    if (dash1 == std::string_view::npos || dash1 == dash2)
        return false;
    time.month = MonthFromName(word.substr(dash1 + 1, dash2 - dash1 - 1));
    // The distance from the last dash to the end must be 5, the dash and a four-digit year: in
    // "2-JUL-2003" that is 10 - 5.
    return time.month != 0 && ParseSmallNumber(word.substr(0, dash1), time.day) &&
           ParseSmallNumber(word.substr(dash2 + 1), time.year) && word.size() - dash2 == 5;
}

// "(RWED,RWED,RE,)": system, owner, group, world.
bool OwnerCannotWrite(std::string_view protection) {
    // A word that is no protection list says nothing about writing, so the file is not marked
    // read-only.
    if (!protection.starts_with('(') || !protection.ends_with(')'))
        return false;
    const std::size_t comma = protection.find(',');
    if (comma == std::string_view::npos)
        return false;
    // The owner's rights lie between the first and second commas: "(RWED,RE,RE,)" gives "RE",
    // which has no W.
    const std::string_view owner = protection.substr(comma + 1);
    return owner.substr(0, owner.find(',')).find('W') == std::string_view::npos;
}

// "Directory DISK$USER:[WEB]", "Total of 3 files, 57/66 blocks.", "Grand total of ...".
bool IsVmsSummary(const ListLine& line) {
    const std::vector<Word>& words = line.words;
    // words[0] is read before any count is tested, so the line must hold at least one word.
    return (words[0].text == "Directory" && words.size() == 2 &&
            words[1].text.find('[') != std::string_view::npos) ||
           (words.size() > 2 && words[1].text == "total" && words[0].text == "Grand") ||
           (words.size() > 2 && words[0].text == "Total" && words[1].text == "of");
}

} // namespace

bool IsVmsNameOnly(std::string_view line) {
    std::string_view name;
    return !line.empty() && line.find_first_of(" \t") == std::string_view::npos &&
           SplitVersion(line, name);
}

LineResult ParseVmsLine(const ListLine& line, CFileEntry& entry) {
    const std::vector<Word>& words = line.words;
    if (IsVmsSummary(line))
        return LineResult::NotAnEntry;
    ListedFile file;
    ListedTime time;
    if (words.size() < 4 || !SplitVersion(words[0].text, file.name) ||
        !ParseBlocks(words[1].text, file.size) || !ParseVmsDate(words[2].text, time) ||
        !ParseClock(words[3].text, time) || time.hour == 24)
        return LineResult::Unreadable;
    file.time = LocalCalendarTime(time);
    // SplitVersion has already cut the version, so "WEB.DIR;1" arrives as "WEB.DIR" and becomes
    // the folder "WEB".
    if (EqualsIgnoreAsciiCase(TypeKey(file.name), ".DIR")) {
        file.directory = true;
        file.name.remove_suffix(4);
    }
    // On a line of just four words the last one is the time, which OwnerCannotWrite answers with
    // false.
    file.readOnly = OwnerCannotWrite(words.back().text);
    return FinishEntry(file, line.cp932Names, entry);
}
