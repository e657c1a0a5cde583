#include "ftp/listing_parser_parts.h"

#include <ctime>

namespace {

// EPLF gives seconds since 1970 (UTC); like MLSD's UTC fields they enter as calendar fields.
std::int64_t EplfTime(std::uint64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc))
        return 0;
    return LocalCalendarTime(
        {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec});
}

} // namespace

// "+fact,fact,...,<TAB>name": "/" a folder, "s" the size, "m" the modification time.
LineResult ParseEplfLine(std::string_view line, bool cp932Names, CFileEntry& entry) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return LineResult::Unreadable;
    std::string_view facts = line.substr(1, tab - 1);
    ListedFile file;
    while (!facts.empty()) {
        const std::size_t comma = std::min(facts.find(','), facts.size());
        const std::string_view fact = facts.substr(0, comma);
        facts.remove_prefix(std::min(comma + 1, facts.size()));
        std::uint64_t value = 0;
        if (fact == "/")
            file.directory = true;
        else if (fact.starts_with('s'))
            ParseNumber(fact.substr(1), file.size);
        else if (fact.starts_with('m') && ParseNumber(fact.substr(1), value))
            file.time = EplfTime(value);
    }
    file.name = line.substr(tab + 1);
    return FinishEntry(file, cp932Names, entry);
}
