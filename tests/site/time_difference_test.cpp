/*
 * Runs DetermineTimeDifference against a test FTP server and a simulated PC clock. A fixed or
 * empty setting is settled without any FTP command; a file name makes the run upload that probe,
 * compare its time on the host with the PC clock, delete it and, if asked to, correct the clock.
 * The tests follow this order through the output lines, the server's commands and the steps the
 * clock records, and then break the upload, the deletion and the clock setting in turn.
 */
#include "site/time_difference.h"

#include "platform/system_clock.h"
#include "site/virtual_ftp_site.h"
#include "support/ftp_server.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A PC clock that runs `offset` seconds behind the host: it reads the probe's own time on the
// server (while the probe exists) minus the offset, so the measurement is exact. It records
// every setting of the clock as the step it asked for.
class BehindHostClock : public SystemClock {
  public:
    BehindHostClock(std::string probePath, std::int64_t offset)
        : m_probe(std::move(probePath)), m_offset(offset) {}

    // The clock has to be read between the upload and the deletion of the probe, because only then
    // can its time be picked up. The last time seen is kept in a mutable member, so later readings
    // stand still at that value once the probe is gone.
    std::int64_t NowMicros() const override {
        struct stat info {};
        if (stat(m_probe.c_str(), &info) == 0)
            m_hostSeconds = info.st_mtime;
        return (m_hostSeconds - m_offset) * 1000000;
    }
    SetResult SetMicros(std::int64_t micros) override {
        // Since the simulated time does not run on by itself, the difference between the new time
        // and the current one is exactly the correction, in whole seconds.
        steps.push_back((micros - NowMicros()) / 1000000);
        return result;
    }

    std::vector<std::int64_t> steps;
    SetResult result = SetOk;

  private:
    std::string m_probe;
    std::int64_t m_offset;
    mutable std::int64_t m_hostSeconds = 0;
};

class TimeDifferenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.Started()) << server.Error();
        server.Configure(site);
        site.SetOutput(&output);
        ASSERT_TRUE(site.Logon(local.Path()));
        // The logon has already written lines and sent commands; both records are emptied so that
        // the tests can compare them as a whole.
        output.lines.clear();
        server.ClearCommands();
    }

    FtpTestServer server;
    TempDir local;
    RecordingOutput output;
    VirtualFTPSite site;
};

TEST_F(TimeDifferenceTest, AFixedSettingIsTakenWithoutTheHost) {
    BehindHostClock clock("", 0);
    const struct {
        const char* setting;
        std::int32_t seconds;
        const char* line;
    } cases[] = {
        {"-9.0", -32400, "ﾛｰｶﾙとﾎｽﾄの指定時間差 0日 -9時間 00分 00秒"},
        {"+5.5", 19800, "ﾛｰｶﾙとﾎｽﾄの指定時間差 0日 05時間 30分 00秒"},
        {"+", 0, "ﾛｰｶﾙとﾎｽﾄの指定時間差 0日 00時間 00分 00秒"},
    };
    for (const auto& c : cases) {
        output.lines.clear();
        // Starts at a value that no case expects, so that the 0 for "+" shows the result was
        // really written.
        std::int32_t difference = 1;
        ASSERT_TRUE(DetermineTimeDifference(site, c.setting, true, clock, difference));
        EXPECT_EQ(difference, c.seconds) << c.setting;
        EXPECT_EQ(output.lines, std::vector<std::string>{c.line});
        EXPECT_TRUE(site.IsTimeDifferenceKnown());
        EXPECT_EQ(site.KnownTimeDifference(), c.seconds);
    }
    EXPECT_TRUE(clock.steps.empty());
    EXPECT_TRUE(server.Commands().empty());
}

TEST_F(TimeDifferenceTest, AnEmptySettingIsNoDifferenceAndNoLine) {
    BehindHostClock clock("", 0);
    std::int32_t difference = 7;
    ASSERT_TRUE(DetermineTimeDifference(site, "", true, clock, difference));
    EXPECT_EQ(difference, 0);
    EXPECT_TRUE(output.lines.empty());
    // Unlike "+", which also gives 0 but is stored on the site as known, an empty setting leaves
    // the difference unknown.
    EXPECT_FALSE(site.IsTimeDifferenceKnown());
    EXPECT_TRUE(server.Commands().empty());
}

TEST_F(TimeDifferenceTest, TheProbeMeasuresAndCorrectsThePcClock) {
    // The clock step comes from the raw measurement, the reported difference from the one without
    // noise. So 179 gives difference 0 but still moves the clock by 179, while 32410 is nine hours
    // (32400) and a step of 10. For 3500 the nearest hour is 3600, so the clock goes back by 100.
    // With -7200 nothing is left to correct, and the line looked for is the difference itself.
    const struct {
        std::int64_t offset;
        std::int32_t difference;
        std::int64_t step;
        const char* clockLine;
    } cases[] = {
        {32410, 32410, 10, "00分10秒だけPC時間を進めました"},
        {3500, 3500, -100, "01分40秒だけPC時間を遅らせました"},
        {179, 0, 179, "02分59秒だけPC時間を進めました"},
        {180, 180, 180, "03分00秒だけPC時間を進めました"},
        {-7200, -7200, 0, "ﾛｰｶﾙとﾎｽﾄの実時間差 0日 -2時間 00分 00秒"},
    };
    for (const auto& c : cases) {
        BehindHostClock clock(server.Root() + "/veltrtdf.htm", c.offset);
        output.lines.clear();
        std::int32_t difference = 0;
        ASSERT_TRUE(DetermineTimeDifference(site, "veltrtdf.htm", true, clock, difference));
        EXPECT_EQ(difference, c.difference) << c.offset;
        // One setting per run is expected even when the step is 0.
        EXPECT_EQ(clock.steps, std::vector<std::int64_t>{c.step});
        ASSERT_EQ(output.lines.size() >= 3, true);
        EXPECT_EQ(output.lines.front(), "ﾛｰｶﾙとﾎｽﾄの実時間差を計測中...");
        EXPECT_TRUE(output.HasLine(c.clockLine)) << c.offset;
        EXPECT_FALSE(fs::exists(server.Root() + "/veltrtdf.htm"));
    }
    // A measured difference is not stored on the site, in contrast to a fixed one.
    EXPECT_FALSE(site.IsTimeDifferenceKnown());
}

TEST_F(TimeDifferenceTest, MeasuringWithoutClockSettingLeavesThePcClockAlone) {
    BehindHostClock clock(server.Root() + "/probe.htm", -32400);
    std::int32_t difference = 0;
    ASSERT_TRUE(DetermineTimeDifference(site, "probe.htm", false, clock, difference));
    EXPECT_EQ(difference, -32400);
    EXPECT_TRUE(clock.steps.empty());
    EXPECT_EQ(output.lines.back(), "ﾛｰｶﾙとﾎｽﾄの実時間差 0日 -9時間 00分 00秒");
    // The measurement costs exactly one upload and one deletion, also when the clock is not to be
    // set.
    EXPECT_EQ(server.CountCommands("STOR"), 1);
    EXPECT_EQ(server.CountCommands("DELE"), 1);
}

TEST_F(TimeDifferenceTest, ARefusedClockIsReportedAndTheDifferenceStands) {
    BehindHostClock clock(server.Root() + "/veltrtdf.htm", 32410);
    // The clock still records the step but answers with a refusal; the run must succeed all the
    // same and keep the unrounded 32410.
    clock.result = SystemClock::SetNoPermission;
    std::int32_t difference = 0;
    ASSERT_TRUE(DetermineTimeDifference(site, "veltrtdf.htm", true, clock, difference));
    EXPECT_EQ(difference, 32410);
    EXPECT_EQ(output.lines.back(), "PCの時間を変更する権限がありません");
}

TEST_F(TimeDifferenceTest, AProbeThatCannotBeUploadedFailsTheRun) {
    BehindHostClock clock("", 0);
    std::int32_t difference = 0;
    EXPECT_FALSE(
        DetermineTimeDifference(site, "no-such-folder/veltrtdf.htm", true, clock, difference));
    EXPECT_EQ(output.lines.back(), "計測用ﾌｧｲﾙを転送できませんでした");
    EXPECT_TRUE(clock.steps.empty());
}

TEST_F(TimeDifferenceTest, AProbeThatCannotBeDeletedFailsTheRun) {
    // Someone else removes the probe right after the upload, so the deletion is refused.
    class RemovingClock : public BehindHostClock {
      public:
        using BehindHostClock::BehindHostClock;
        // Reading the clock is the hook here, as it happens while the probe is on the server.
        // Removing a file that is already gone is no error for fs::remove, so repeated readings do
        // no harm.
        std::int64_t NowMicros() const override {
            fs::remove(probe);
            return 0;
        }
        std::string probe;
    } clock("", 0);
    clock.probe = server.Root() + "/veltrtdf.htm";
    std::int32_t difference = 0;
    EXPECT_FALSE(DetermineTimeDifference(site, "veltrtdf.htm", true, clock, difference));
    EXPECT_EQ(output.lines.back(), "計測用ﾌｧｲﾙを削除できませんでした");
    // The deletion comes before the clock is set, so a failed one leaves the PC time untouched.
    EXPECT_TRUE(clock.steps.empty());
}

} // namespace
