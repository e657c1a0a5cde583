#include "ftp/file_entry.h"
#include "ftp/listing_parser.h"
#include "ftp/listing_parser_parts.h"

#include <ctime>

namespace {

ListedTime CalendarFields(std::int64_t when) {
    const std::time_t t = when;
    std::tm f{};
    localtime_r(&t, &f);
    return {f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec};
}

// The listed fields in another year; 29 February becomes 1 March where the year lacks it.
std::int64_t ShiftedYear(ListedTime fields, int years) {
    fields.year += years;
    return LocalCalendarTime(fields);
}

void SetAllTimes(CFileEntry& entry, std::int64_t time) {
    entry.m_tCreation = entry.m_tLastAccess = entry.m_tLastWrite = time;
}

} // namespace

void ApplyDateFaults(CFileEntry& entry, std::int64_t now, bool fault1, bool fault2) {
    // The zero time stands for "no date": its local clock time (09:00 in Japan) is none listed.
    if (entry.m_tLastWrite == 0)
        return;
    const ListedTime listed = CalendarFields(entry.m_tLastWrite);
    const bool hasTimeOfDay = listed.hour != 0 || listed.minute != 0 || listed.second != 0;
    if (fault2 && now - entry.m_tLastWrite > entry.m_tsSpanA && hasTimeOfDay)
        SetAllTimes(entry, ShiftedYear(listed, 1));
    if (fault1 && entry.m_tLastWrite - now > entry.m_tsSpanB)
        SetAllTimes(entry, ShiftedYear(listed, -1));
}
