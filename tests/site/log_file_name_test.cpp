/*
 * Checks how a log file's name is built from a pattern, a site title and a date, and how it is
 * joined to a folder.
 */
#include "site/log_file_name.h"

#include <gtest/gtest.h>

namespace {

std::time_t LocalTime(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // -1 lets mktime find out whether summer time applies, and noon keeps the date clear of a
    // shift by an hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

struct NameCase {
    const char* pattern;
    const char* title;
    int year, month, day;
    const char* expected;
};

// In "%%s%m%d.txt" the date step gives "%s0305.txt", and the title, without its last extension,
// then replaces "%s".
TEST(TransferLogFileName, ExpandsDateThenTitle) {
    const NameCase cases[] = {
        {"%%s%m%d.txt", "mysite.vlt", 2024, 3, 5, "mysite0305.txt"},
        {"%%s_%Y%m%d.log", "a.b.vlt", 2006, 12, 31, "a.b_20061231.log"},
        {"%%s%m%d.txt", "untitled", 2024, 1, 9, "untitled0109.txt"},
        {"fixed.txt", "site.vlt", 2024, 1, 9, "fixed.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransferLogFileName(c.pattern, c.title, LocalTime(c.year, c.month, c.day)),
                  c.expected)
            << c.pattern << " " << c.title;
}

TEST(TransferLogPath, AddsOneSeparator) {
    const std::time_t when = LocalTime(2024, 3, 5);
    EXPECT_EQ(TransferLogPath("/opt/v/Log", "%%s%m%d.txt", "s.vlt", when), "/opt/v/Log/s0305.txt");
    EXPECT_EQ(TransferLogPath("/opt/v/Log/", "%%s%m%d.txt", "s.vlt", when), "/opt/v/Log/s0305.txt");
}

} // namespace
