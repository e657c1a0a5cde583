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
bool IsValidTime(const ListedTime& time);

std::string_view WithoutCr(std::string_view line);

// Parses all of `text` as a decimal number; `value` is left alone when it is not one.
bool ParseNumber(std::string_view text, std::uint64_t& value);

// Words separated by blanks, each with its offset in the line.
struct Word {
    std::string_view text;
    std::size_t offset;
};
std::vector<Word> SplitWords(std::string_view line);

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

LineResult ParseUnixLine(std::string_view line, std::int64_t now, bool cp932Names,
                         CFileEntry& entry);
LineResult ParseDosLine(std::string_view line, bool cp932Names, CFileEntry& entry);
LineResult ParseEplfLine(std::string_view line, bool cp932Names, CFileEntry& entry);
