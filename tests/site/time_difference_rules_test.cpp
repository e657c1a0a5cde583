/*
 * Checks the rules for the time difference between PC and host as plain functions, without a
 * server or a clock. A setting is classified and, if signed, read as hours and returned in
 * seconds; the other rules print a span, find the part that is not whole hours and drop small
 * measurements.
 */
#include "site/time_difference_rules.h"

#include <gtest/gtest.h>

namespace {

// Unreadable numbers give 0, text after a readable one is ignored, and results are clamped to 32
// bits. Exponents are not read, so +1e2 is one hour.
TEST(TimeDifferenceSetting, ReadsHoursAfterTheSign) {
    const struct {
        const char* setting;
        std::int32_t seconds;
    } cases[] = {
        {"-9.0", -32400},
        {"+5.5", 19800},
        {"+9", 32400},
        {"+", 0},
        {"-", 0},
        {"+abc", 0},
        {"--5", 0},
        {"+inf", 0},
        {"-nan", 0},
        {"+infinity", 0},
        {"+1.5h", 5400},
        {"-0.0001", 0},
        {"+.25", 900},
        {"+ 5", 0},
        {"+1e2", 3600},
        {"+9999999", 2147483647},
        {"-9999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedTimeDifference(c.setting), c.seconds) << c.setting;
}

TEST(TimeDifferenceSetting, ClassifiesEmptyFixedAndProbe) {
    EXPECT_EQ(ClassifyTimeDifferenceSetting(""), TimeDifferenceKind::None);
    EXPECT_EQ(ClassifyTimeDifferenceSetting("-9.0"), TimeDifferenceKind::Fixed);
    EXPECT_EQ(ClassifyTimeDifferenceSetting("+"), TimeDifferenceKind::Fixed);
    EXPECT_EQ(ClassifyTimeDifferenceSetting("veltrtdf.htm"), TimeDifferenceKind::Probe);
    EXPECT_EQ(FixedTimeDifference("veltrtdf.htm"), 0);
}

// Each field carries the sign itself: -100 is -1 minute and -40 seconds.
TEST(TimeSpanText, FillsTheFourFields) {
    const std::string format = "%D日 %H時間 %M分 %S秒";
    EXPECT_EQ(TimeSpanText(format, -32400), "0日 -9時間 00分 00秒");
    EXPECT_EQ(TimeSpanText(format, 19800), "0日 05時間 30分 00秒");
    EXPECT_EQ(TimeSpanText(format, 90061), "1日 01時間 01分 01秒");
    EXPECT_EQ(TimeSpanText(format, -100), "0日 00時間 -1分 -40秒");
    EXPECT_EQ(TimeSpanText("%M分%S秒だけ", 10), "00分10秒だけ");
    EXPECT_EQ(TimeSpanText("100% %X %", 0), "100% %X %");
}

// The nearest whole hour counts: 3500 - 3600 = -100. Exactly half, 1800, stays as it is.
TEST(ClockCorrection, TakesTheRestOfWholeHours) {
    const std::int32_t cases[][2] = {{32410, 10},  {3500, -100},  {-3500, 100},  {-32410, -10},
                                     {1800, 1800}, {1801, -1799}, {-1801, 1799}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ClockCorrection(c[0]), c[1]) << c[0];
}

// The limit itself is kept, in both directions.
TEST(MeasuringNoise, UnderThreeMinutesIsNone) {
    const std::int32_t cases[][2] = {{179, 0},     {180, 180}, {-179, 0},
                                     {-180, -180}, {0, 0},     {32410, 32410}};
    for (const auto& c : cases)
        EXPECT_EQ(WithoutMeasuringNoise(c[0]), c[1]) << c[0];
}

} // namespace
