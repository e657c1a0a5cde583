/*
 * Recognises the dates and clocks that listings print, in several orders and languages. ReadLsDate
 * cuts up to four words into typed parts (number, month, clock and so on) and lets the Match
 * functions look for a known order in them; each returns how many parts it used, or 0. A date
 * without a year gets one from InferYear, which needs the month, day and clock to be set already.
 * ParseClock and FullYear also serve the readers of other formats.
 */
#include "ftp/listing_parser_parts.h"

#include <array>
#include <ctime>

namespace {

constexpr std::int64_t kDay = 86400;

// What one word, or one piece of a word such as "2024年" in "2024年12月18日", says.
enum class Kind { Number, Dotted, Year, Month, Day, Clock, Iso, MonthDay, Zone };

struct Part {
    Kind kind = Kind::Number;
    int value = 0;
    // How many digits were written, which tells a day ("07") from a year ("2024"); 0 for a month
    // given by name.
    std::size_t digits = 0;
    ListedTime time; // Clock, Iso and MonthDay
    std::size_t word = 0;
    // False when more of the same word follows. ReadLsDate accepts no date that stops inside a
    // word.
    bool endsWord = true;
};

constexpr std::size_t kMaxParts = 8;
struct Parts {
    std::array<Part, kMaxParts> at;
    std::size_t count = 0;
    bool Add(const Part& part) {
        // Four words can yield more than eight parts, as "2024年12月18日" alone gives three. The
        // refusal ends the reading, and the parts already held are still matched.
        if (count == kMaxParts)
            return false;
        at[count++] = part;
        return true;
    }
};

// The year, month and day marks of Japanese and Chinese (UTF-8 and code page 932) and Korean.
struct Mark {
    std::string_view bytes;
    Kind kind;
};
constexpr Mark kMarks[] = {
    {"\xE5\xB9\xB4", Kind::Year},  {"\x94\x4E", Kind::Year},  {"\xEB\x85\x84", Kind::Year},
    {"\xE6\x9C\x88", Kind::Month}, {"\x8C\x8E", Kind::Month}, {"\xEC\x9B\x94", Kind::Month},
    {"\xE6\x97\xA5", Kind::Day},   {"\x93\xFA", Kind::Day},   {"\xEC\x9D\xBC", Kind::Day},
};

std::size_t LeadingDigits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

// "2024年12月18日", "12月", "18일": numbers each followed by a mark.
bool AddMarkedParts(std::string_view word, std::size_t index, Parts& parts) {
    const std::size_t first = parts.count;
    if (word.empty())
        return false;
    while (!word.empty()) {
        const std::size_t digits = LeadingDigits(word);
        Part part{Kind::Number, 0, digits, {}, index, false};
        if (digits == 0 || !ParseSmallNumber(word.substr(0, digits), part.value))
            return false;
        word.remove_prefix(digits);
        bool marked = false;
        for (const Mark& mark : kMarks)
            if (word.starts_with(mark.bytes)) {
                part.kind = mark.kind;
                word.remove_prefix(mark.bytes.size());
                marked = true;
                break;
            }
        if (!marked || !parts.Add(part)) {
            parts.count = first;
            return false;
        }
    }
    // Only the last piece ends the word: "2024年12月18日" becomes Year 2024, Month 12 and Day 18, and
    // just the 18 has this set.
    parts.at[parts.count - 1].endsWord = true;
    return parts.count > first;
}

// "2005-06-07" or, with the year left out, "06-07".
bool ParseDashedDate(std::string_view word, ListedTime& time, bool& withYear) {
    // Ten characters mean that a year leads. Once "2005-" is cut off, both forms are checked as
    // "06-07".
    withYear = word.size() == 10;
    if (withYear && (word[4] != '-' || !ParseSmallNumber(word.substr(0, 4), time.year)))
        return false;
    if (withYear)
        word.remove_prefix(5);
    return word.size() == 5 && word[2] == '-' && ParseSmallNumber(word.substr(0, 2), time.month) &&
           ParseSmallNumber(word.substr(3), time.day) && time.month >= 1 && time.month <= 12 &&
           time.day >= 1 && time.day <= 31;
}

bool IsZone(std::string_view word) {
    std::uint64_t digits = 0;
    return word.size() == 5 && (word[0] == '+' || word[0] == '-') &&
           ParseNumber(word.substr(1), digits);
}

// "18.12." or "18.12.2024" (Finnish and others): day, month and perhaps the year.
bool AddNumericDayFirst(std::string_view word, std::size_t index, Parts& parts) {
    const std::size_t dot1 = word.find('.');
    const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : word.find('.', dot1 + 1);
    Part day{Kind::Day, 0, dot1, {}, index, false};
    Part month{Kind::Month, 0, 0, {}, index, false};
    Part year{Kind::Number, 0, 4, {}, index, true};
    // The dots are tested first because the cuts that follow count on both. "18.12.2024" gives day
    // 18, month 12 and the rest "2024".
    if (dot2 == std::string_view::npos || dot1 > 2 ||
        !ParseSmallNumber(word.substr(0, dot1), day.value) ||
        !ParseSmallNumber(word.substr(dot1 + 1, dot2 - dot1 - 1), month.value) || month.value < 1 ||
        month.value > 12)
        return false;
    const std::string_view rest = word.substr(dot2 + 1);
    month.endsWord = rest.empty();
    if (!rest.empty() && (rest.size() != 4 || !ParseSmallNumber(rest, year.value)))
        return false;
    return parts.Add(day) && parts.Add(month) && (rest.empty() || parts.Add(year));
}

bool AddPieceParts(std::string_view word, std::size_t index, Parts& parts) {
    Part part;
    part.word = index;
    bool withYear = false;
    // The order of the tests decides: "21.22" is a clock before it can be anything else, "18."
    // becomes Dotted, and "18.12." fails as a clock because of its last dot and reaches
    // AddNumericDayFirst.
    if (ParseClock(word, part.time))
        part.kind = Kind::Clock;
    else if (ParseDashedDate(word, part.time, withYear))
        part.kind = withYear ? Kind::Iso : Kind::MonthDay;
    else if (IsZone(word))
        part.kind = Kind::Zone;
    else if ((part.value = MonthFromName(word)) != 0)
        part.kind = Kind::Month;
    else if (ParseSmallNumber(word, part.value))
        part.digits = word.size();
    else if (word.size() > 1 && word.ends_with('.') &&
             ParseSmallNumber(word.substr(0, word.size() - 1), part.value)) {
        part.kind = Kind::Dotted;
        part.digits = word.size() - 1;
    } else
        return AddNumericDayFirst(word, index, parts) || AddMarkedParts(word, index, parts);
    return parts.Add(part);
}

// Some locales join day and month with a no-break space ("18.\u00A0pro").
bool AddWordParts(std::string_view word, std::size_t index, Parts& parts) {
    constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    for (std::size_t cut; (cut = word.find(kNoBreakSpace)) != std::string_view::npos;) {
        if (!AddPieceParts(word.substr(0, cut), index, parts))
            return false;
        parts.at[parts.count - 1].endsWord = false;
        word.remove_prefix(cut + kNoBreakSpace.size());
    }
    return AddPieceParts(word, index, parts);
}

bool IsDay(const Part& p) {
    return (p.kind == Kind::Number || p.kind == Kind::Dotted || p.kind == Kind::Day) &&
           p.digits <= 2 && p.value >= 1 && p.value <= 31;
}

bool IsYear(const Part& p) {
    return p.kind == Kind::Year ||
           ((p.kind == Kind::Number || p.kind == Kind::Dotted) && p.digits == 4);
}

bool Is(const Parts& parts, std::size_t i, Kind kind) {
    return i < parts.count && parts.at[i].kind == kind;
}

void TakeClock(const Part& clock, ListedTime& time) {
    time.hour = clock.time.hour;
    time.minute = clock.time.minute;
    time.second = clock.time.second;
}

// Month and day at parts 0 and 1 (in either order) followed by the time of day, the year, or
// the time and then the year ("29 Jul 02:27 2014"). The number of parts used, or 0.
std::size_t MatchMonthAndDay(const Parts& parts, std::size_t month, std::int64_t now,
                             ListedTime& time) {
    const std::size_t day = 1 - month;
    // "26. 7." (Finnish): a month by its number after a day with a full stop.
    const bool numbered = month == 1 && parts.count > 1 && parts.at[0].kind == Kind::Dotted &&
                          parts.at[1].kind == Kind::Dotted && parts.at[1].value >= 1 &&
                          parts.at[1].value <= 12;
    if (parts.count < 3 || (parts.at[month].kind != Kind::Month && !numbered) ||
        !IsDay(parts.at[day]))
        return 0;
    // Written before the rest is known to match, and a refusal below leaves them changed, so
    // `time` means something only when the result is not 0.
    time.month = parts.at[month].value;
    time.day = parts.at[day].value;
    const Part& last = parts.at[2];
    // With a year in place of the clock, the time of day stays as the caller passed it.
    if (IsYear(last)) {
        time.year = last.value;
        return 3;
    }
    if (last.kind != Kind::Clock)
        return 0;
    TakeClock(last, time);
    // Only the day-first order takes a year after the clock. In "Jul 29 02:27 2014" the fourth
    // word is left over, so a file named "2014" keeps its name.
    if (month == 1 && parts.count > 3 && IsYear(parts.at[3]) && parts.at[3].kind == Kind::Number) {
        time.year = parts.at[3].value;
        return 4;
    }
    InferYear(time, now);
    return 3;
}

// Year, month and day ("2024 máj 3", "2024年 5月 3日"), perhaps with the time of day.
std::size_t MatchYearFirst(const Parts& parts, ListedTime& time) {
    // The month must be known by name or mark, so three bare numbers are not taken for a date.
    if (parts.count < 3 || !IsYear(parts.at[0]) || parts.at[1].kind != Kind::Month ||
        !IsDay(parts.at[2]))
        return 0;
    time.year = parts.at[0].value;
    time.month = parts.at[1].value;
    time.day = parts.at[2].value;
    if (!Is(parts, 3, Kind::Clock))
        return 3;
    TakeClock(parts.at[3], time);
    return 4;
}

// "2005-06-07", perhaps with "21:22", "21:22:33.5" and a zone; "06-07 21:22".
std::size_t MatchDashed(const Parts& parts, std::int64_t now, ListedTime& time) {
    if (Is(parts, 0, Kind::MonthDay) && Is(parts, 1, Kind::Clock)) {
        time = parts.at[0].time;
        TakeClock(parts.at[1], time);
        InferYear(time, now);
        return 2;
    }
    if (!Is(parts, 0, Kind::Iso))
        return 0;
    time = parts.at[0].time;
    if (!Is(parts, 1, Kind::Clock))
        return 1;
    TakeClock(parts.at[1], time);
    // The zone is the host's own, like the clock: the time difference corrects both.
    return Is(parts, 2, Kind::Zone) ? 3 : 2;
}

} // namespace

bool ParseClock(std::string_view word, ListedTime& time) {
    const std::size_t hourDigits = LeadingDigits(word);
    if (hourDigits < 1 || hourDigits > 2 || word.size() < hourDigits + 3)
        return false;
    const char separator = word[hourDigits];
    int h = 0, m = 0, s = 0;
    if ((separator != ':' && separator != '.') ||
        !ParseSmallNumber(word.substr(0, hourDigits), h) ||
        !ParseSmallNumber(word.substr(hourDigits + 1, 2), m))
        return false;
    std::string_view rest = word.substr(hourDigits + 3);
    // Seconds are read only after ":". In "10:30:13.64" the rest is ":13.64", then ".64", and the
    // fraction is dropped.
    if (separator == ':' && rest.size() >= 3 && rest[0] == ':' &&
        ParseSmallNumber(rest.substr(1, 2), s)) {
        rest.remove_prefix(3);
        // Fractions of a second ("10:30:13.64") are below what the entry keeps.
        if (rest.size() > 1 && rest[0] == '.' && LeadingDigits(rest.substr(1)) == rest.size() - 1)
            rest = {};
    }
    // 24:00 passes, but 24:01 does not. Callers must refuse hour 24 or roll it over, as
    // ListedLocalTime does, since IsValidTime rejects it.
    if (!rest.empty() || m > 59 || s > 60 || h > 24 || (h == 24 && (m != 0 || s != 0)))
        return false;
    time.hour = h;
    time.minute = m;
    time.second = s;
    return true;
}

int FullYear(int year, std::size_t digits) {
    if (digits != 2)
        return year;
    // 00 to 69 become 2000 to 2069, and 70 to 99 become 1970 to 1999.
    return year + (year < 70 ? 2000 : 1900);
}

void InferYear(ListedTime& time, std::int64_t now) {
    const int thisYear = LocalYear(now);
    ListedTime day = time;
    // LocalCalendarTime gives 0 for hour 24, which would end the loop at next year at once.
    day.hour = std::min(day.hour, 23);
    // Tries next year, then this year, and falls back to last year untested. At noon on 2024-12-31
    // "Jan 1 00:10" becomes 2025, being less than a day ahead; on 2024-03-10 "Dec 18" becomes
    // 2023.
    for (day.year = thisYear + 1; day.year > thisYear - 1; --day.year)
        if (LocalCalendarTime(day) - now <= kDay)
            break;
    time.year = day.year;
}

std::int64_t ListedLocalTime(ListedTime time) {
    if (time.hour == 24 && time.year >= 1900) {
        // 24:00 is midnight at the start of the next day. timegm and gmtime_r serve only to carry
        // the date on, without any zone: 2024-12-31 24:00 becomes day 32 of December and comes
        // back as 2025-01-01 00:00.
        std::tm fields{};
        fields.tm_year = time.year - 1900;
        fields.tm_mon = time.month - 1;
        fields.tm_mday = time.day + 1;
        const std::time_t next = timegm(&fields);
        gmtime_r(&next, &fields);
        time = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, 0, 0, 0};
    }
    return LocalCalendarTime(time);
}

std::size_t ReadLsDate(const ListLine& line, std::size_t i, ListedTime& time, bool& endsInYear) {
    Parts parts;
    // Reading stops at the first word that is no part of a date, such as a file name; the parts
    // before it are kept.
    for (std::size_t w = i; w < line.words.size() && w < i + 4; ++w)
        if (!AddWordParts(line.words[w].text, w, parts))
            break;
    std::size_t used = MatchDashed(parts, line.now, time);
    if (used == 0)
        used = MatchYearFirst(parts, time);
    if (used == 0)
        used = MatchMonthAndDay(parts, 0, line.now, time);
    if (used == 0)
        used = MatchMonthAndDay(parts, 1, line.now, time);
    // 0 means no date, so `i` has to be at least 1 for the returned word index to be told from it.
    if (used == 0 || !parts.at[used - 1].endsWord)
        return 0;
    const Part& last = parts.at[used - 1];
    // True for "2005-06-07", "Jul 29 2014" and "29 Jul 02:27 2014"; false when a clock, a zone or
    // a day comes last.
    endsInYear = last.kind == Kind::Iso || (used > 2 && IsYear(last));
    return last.word;
}
