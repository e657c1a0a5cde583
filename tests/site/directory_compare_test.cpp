#include "site/directory_compare.h"

#include "ftp/file_entry.h"

#include <gtest/gtest.h>

namespace {

// With tm_isdst at -1, mktime works out daylight saving for the date itself, so the result is
// midnight on this machine's clock in summer as well.
std::time_t LocalMidnight(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

CFileEntry File(std::int64_t lastWrite, std::uint32_t attributes = 0) {
    CFileEntry entry;
    entry.m_strName = "a.htm";
    entry.m_tLastWrite = lastWrite;
    entry.m_dwAttributes = attributes;
    return entry;
}

struct TimeCase {
    const char* what;
    std::int64_t localOffset; // local time minus host time, seconds
    int tolerance;
    int expected;
};

// The cases fit a strict limit of tolerance times 60 seconds: with 2 minutes, 119 is under 120 and
// equal. With 0 no difference is under the limit, so even identical times give 1.
TEST(CompareFiles, ToleranceInWholeMinutes) {
    const std::int64_t host = 1700000000 + 37; // not at midnight
    const TimeCase cases[] = {
        {"59 s newer is equal", 59, 1, 0},       {"60 s newer is newer", 60, 1, 1},
        {"61 s older is older", -61, 1, -1},     {"tolerance 0, same time", 0, 0, 1},
        {"tolerance 2, 119 s newer", 119, 2, 0},
    };
    for (const auto& c : cases) {
        SyncRules rules;
        rules.timeTolerance = c.tolerance;
        EXPECT_EQ(CompareFiles(File(host + c.localOffset), File(host), rules, host), c.expected)
            << c.what;
    }
}

TEST(CompareFiles, DateOnlyListingOfAnOldFileIsEqual) {
    SyncRules rules;
    rules.timeDifference = 3600; // host one hour ahead
    const std::time_t listed = LocalMidnight(2020, 5, 10);
    // The local file, on the host's clock, five hours after the listed midnight.
    const CFileEntry local = File(listed + 5 * 3600 - rules.timeDifference);
    EXPECT_EQ(CompareFiles(local, File(listed), rules, listed + 200 * 86400), 0);
    EXPECT_EQ(CompareFiles(local, File(listed), rules, listed + 100 * 86400), 1);
    // A listing with a time of day is compared as it is.
    EXPECT_EQ(CompareFiles(local, File(listed + 1), rules, listed + 200 * 86400), 1);
    // A recent date alone (a LIST's form for an entry dated ahead of the host's clock) shows
    // nothing either: with the host as the reference its copy counts as the newer one.
    EXPECT_EQ(CompareFiles(local, File(listed), rules, listed + 100 * 86400, true), -1);
    EXPECT_EQ(CompareFiles(local, File(listed), rules, listed + 200 * 86400, true), 0);
    EXPECT_EQ(CompareFiles(local, File(listed + 1), rules, listed + 100 * 86400, true), 1);
}

TEST(CompareFiles, ArchiveModeLooksOnlyAtTheArchiveBit) {
    SyncRules rules;
    rules.changeDetection = 1;
    // The host time is far later, yet the set bit alone decides; below, a newer local time without
    // the bit gives 0.
    EXPECT_EQ(CompareFiles(File(0, kAttrArchive), File(999999), rules, 0), 1);
    EXPECT_EQ(CompareFiles(File(999999), File(0), rules, 0), 0);
}

TEST(NameRules, PlainNamesAndCaseForms) {
    EXPECT_TRUE(PassesPlainNameTest("index.htm", false));
    for (const char* name : {"a b.htm", "ｶﾅ.htm", "漢字.htm", "tab\t"})
        EXPECT_FALSE(PassesPlainNameTest(name, false)) << name;
    EXPECT_TRUE(PassesPlainNameTest("漢字.htm", true));

    SyncRules rules;
    EXPECT_EQ(CaseForm("INDEX.HTM", rules), "INDEX.HTM"); // conversion off
    rules.caseConversion = true;
    rules.caseExemptTypes = ".class";
    EXPECT_EQ(CaseForm("INDEX.HTM", rules), "index.htm");
    EXPECT_EQ(CaseForm("Main.class", rules), "Main.class");
    EXPECT_FALSE(NeedsCaseConversion("Main.class", rules));
    rules.targetCase = 1;
    EXPECT_EQ(CaseForm("Docs", rules), "DOCS");
    EXPECT_TRUE(NeedsCaseConversion("Docs", rules));
}

} // namespace
