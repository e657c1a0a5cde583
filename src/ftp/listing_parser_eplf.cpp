/*
 * Splits an EPLF line at its first TAB: the facts before it fill a ListedFile, and all after it is
 * the name, blanks included. Unknown facts are skipped.
 */
#include "ftp/listing_parser_parts.h"

// "+fact,fact,...,<TAB>name": "/" a folder, "s" the size, "m" the modification time in seconds
// since 1970, which is UTC.
LineResult ParseEplfLine(const ListLine& line, CFileEntry& entry) {
    const std::size_t tab = line.text.find('\t');
    if (tab == std::string_view::npos)
        return LineResult::Unreadable;
    std::string_view facts = line.text.substr(1, tab - 1);
    ListedFile file;
    while (!facts.empty()) {
        const std::size_t comma = std::min(facts.find(','), facts.size());
        const std::string_view fact = facts.substr(0, comma);
        // The last fact may lack a comma; comma is then facts.size(), and the cap keeps
        // remove_prefix within the view, leaving it empty to end the loop.
        facts.remove_prefix(std::min(comma + 1, facts.size()));
        std::uint64_t value = 0;
        if (fact == "/")
            file.directory = true;
        else if (fact.starts_with('s'))
            ParseNumber(fact.substr(1), file.size);
        else if (fact.starts_with('m') && ParseNumber(fact.substr(1), value) &&
                 value < (1ull << 40))
            file.time = static_cast<std::int64_t>(value);
    }
    file.name = line.text.substr(tab + 1);
    return FinishEntry(file, line.cp932Names, entry);
}
