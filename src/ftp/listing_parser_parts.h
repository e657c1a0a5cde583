#pragma once

#include "ftp/listing_parser.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Pieces shared by the listing formats.

struct ListedTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The fields read as a local calendar time; 0 before 1900 or when they are not a date.
std::int64_t LocalCalendarTime(const ListedTime& time);
// The calendar year of `when` in the local zone.
int LocalYear(std::int64_t when);
// The fields read as UTC.
std::int64_t UtcCalendarTime(const ListedTime& time);
bool IsValidTime(const ListedTime& time);

std::string_view WithoutCr(std::string_view line);

// Parses all of `text` as a decimal number; `value` is left alone when it is not one.
bool ParseNumber(std::string_view text, std::uint64_t& value);
bool ParseSmallNumber(std::string_view text, int& value);
bool HasDigit(std::string_view text);

// What no format reads and no server means as an entry: blank lines, the reply's own status
// lines ("226 Transfer complete", "250-..."), rulers and column headings. A line of no known
// form that is none of these may stand for a file (a bare name) and stays unreadable.
bool ListsNothing(std::string_view line);

// Words separated by blanks, each with its offset in the line.
struct Word {
    std::string_view text;
    std::size_t offset;
};
std::vector<Word> SplitWords(std::string_view line);

// One line of a LIST reply as every format sees it.
struct ListLine {
    std::string_view text;
    std::vector<Word> words;
    std::int64_t now = 0;
    bool cp932Names = false;

    // The line from word `i` to its end.
    std::string_view From(std::size_t i) const { return text.substr(words[i].offset); }
    // The line after word `i` and the one blank that follows it.
    std::string_view After(std::size_t i) const;
};

struct ListedFile {
    std::string_view name;
    std::uint64_t size = 0;
    bool directory = false;
    bool link = false;
    bool readOnly = false;
    std::int64_t time = 0;
};
// Fills the entry from what a format read, after checking the name.
LineResult FinishEntry(const ListedFile& file, bool cp932Names, CFileEntry& entry);

// Month names and abbreviations of the languages servers print, with or without a final "."
// and in any ASCII letter case; 0 when `word` is none.
int MonthFromName(std::string_view word);
// "10:30", "10:30:15", "10:30:15.64" or "10.30"; "24:00" is the end of the day.
bool ParseClock(std::string_view word, ListedTime& time);
// Two-digit years below 70 are 20xx.
int FullYear(int year, std::size_t digits);
// A year-less date of "ls": at most about a day ahead of now (the host's clock and zone may
// run ahead of ours), so within the year before that.
void InferYear(ListedTime& time, std::int64_t now);
// The local time of the fields, with "24:00" as 00:00 of the next day.
std::int64_t ListedLocalTime(ListedTime time);

// The date that an "ls -l" line in any locale or time style gives from words[i] on: the index
// of its last word, or 0 when there is none there. `endsInYear`: the date ends in its year,
// not in a time of day.
std::size_t ReadLsDate(const ListLine& line, std::size_t i, ListedTime& time, bool& endsInYear);

// Each format reads its own lines and returns Unreadable for any other.
LineResult ParseUnixLine(const ListLine& line, CFileEntry& entry);
LineResult ParseDosLine(const ListLine& line, CFileEntry& entry);
LineResult ParseOs2Line(const ListLine& line, CFileEntry& entry);
LineResult ParseEplfLine(const ListLine& line, CFileEntry& entry);
LineResult ParseVmsLine(const ListLine& line, CFileEntry& entry);
LineResult ParseMvsLine(const ListLine& line, CFileEntry& entry);
LineResult ParseCmsLine(const ListLine& line, CFileEntry& entry);
LineResult ParseAs400Line(const ListLine& line, CFileEntry& entry);
LineResult ParseVxWorksLine(const ListLine& line, CFileEntry& entry);
LineResult ParseOs9Line(const ListLine& line, CFileEntry& entry);
LineResult ParseTandemLine(const ListLine& line, CFileEntry& entry);
LineResult ParseNortelLine(const ListLine& line, CFileEntry& entry);

// True when a VMS entry's name stands alone on `line` and its facts follow on the next line.
bool IsVmsNameOnly(std::string_view line);
