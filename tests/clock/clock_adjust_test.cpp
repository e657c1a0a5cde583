/*
 * Checks how the clock is set from an SNTP answer and when that happens before a transfer. Apart
 * from the plain text checks, a test stores settings, starts a responder with scripted replies and
 * passes in a fake clock and a scripted prompter, so no person is asked. The outcome is then read
 * from the times set on the clock, the prompter's messages, the log lines and the stored settings.
 */
#include "clock/adjust_before_transfer.h"
#include "clock/clock_adjust.h"
#include "clock/ntp_adjust_settings.h"

#include "clock_fakes.h"
#include "platform/settings_store.h"
#include "sntp_responder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

const std::string kNoAnswer = "NTPｻｰﾊﾞに接続できませんでした。";
const std::string kContinue = "転送を続けますか？";
// The shift that the replies 110.0 and 110.002 give with ExampleClock; tests compare the whole
// text, down to the three decimals.
const std::string kForward = "時計合せは成功し、9.996秒進めました。";

void StoreSettings(SettingsStore& store, bool enable, std::int64_t last, std::int32_t span) {
    CNtpAdjustSettings settings;
    settings.m_bEnable = enable;
    settings.m_strServerName = "127.0.0.1";
    settings.m_tLastAdjustTime = last;
    settings.m_nSpan = span;
    settings.Write(store);
}

CNtpAdjustSettings Stored(const SettingsStore& store) {
    CNtpAdjustSettings settings;
    settings.Read(store);
    return settings;
}

} // namespace

TEST(Adjust, SetsTheClockAndRecordsTheTime) {
    ScopedSettingsFile file;
    SettingsStore store;
    // Adjusting is disabled in these settings, yet the command sets the clock all the same: the
    // flag does not hold it back.
    StoreSettings(store, false, 5, 3600);
    SntpResponder server({{110.0, 110.002}});
    FakeClock clock = ExampleClock();
    ScriptedPrompter prompter;
    RunAdjustCommand(prompter, clock, store, server.Port());

    ASSERT_EQ(clock.sets.size(), 1u);
    EXPECT_NEAR(static_cast<double>(clock.sets[0]), 110.006 * kSecond, 1);
    ASSERT_EQ(prompter.Texts(), std::vector<std::string>{kForward});
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Information);
    const CNtpAdjustSettings after = Stored(store);
    EXPECT_EQ(after.m_tLastAdjustTime, 110) << "the clock read after setting it";
    EXPECT_EQ(after.m_nSpan, 3600);
    EXPECT_EQ(after.m_strServerName, "127.0.0.1");
}

TEST(Adjust, FailuresShowTheirMessageAndStoreNothing) {
    struct Case {
        const char* what;
        SntpReplyPlan plan;
        SystemClock::SetResult setResult;
        std::string message;
    };
    // SetOk in the last case shows that its message comes from the late reply and not from the
    // clock.
    const Case cases[] = {
        {"no permission",
         {110.0, 110.002},
         SystemClock::SetNoPermission,
         "9.996秒ずれていますが、時計を合わせる権限がありません。"},
        {"refused otherwise",
         {110.0, 110.002},
         SystemClock::SetFailed,
         "9.996秒ずれていますが、時計を合わせられませんでした。"},
        {"late answer", {110.0, 110.002, 1500}, SystemClock::SetOk, kNoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSettingsFile file;
        SettingsStore store;
        StoreSettings(store, true, 5, 0);
        SntpResponder server({c.plan});
        FakeClock clock = ExampleClock();
        clock.result = c.setResult;
        ScriptedPrompter prompter;
        double offset = 0;
        EXPECT_FALSE(Adjust(prompter, clock, store, offset, server.Port()));
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(prompter.shown.at(0).buttons, Prompter::Ok);
        // The old time 5 stays, so a failed attempt does not count as the last adjustment.
        EXPECT_EQ(Stored(store).m_tLastAdjustTime, 5);
    }
}

TEST(Adjust, ResultTexts) {
    EXPECT_EQ(AdjustResultText(0.0), "時計合せは成功し、ピッタリ合っていました。");
    EXPECT_EQ(AdjustResultText(9.996), kForward);
    EXPECT_EQ(AdjustResultText(-2.5), "時計合せは成功し、2.500秒遅らせました。");
    // The sign is taken before rounding: 0.0004 prints as 0.000 but still counts as forward, and
    // does not get the wording for an exact 0.0.
    EXPECT_EQ(AdjustResultText(0.0004), "時計合せは成功し、0.000秒進めました。");
}

TEST(AdjustBeforeTransfer, AdjustsOnlyWhenEnabledAndDue) {
    const std::int64_t now = 1700000000; // November 2023
    struct Case {
        const char* what;
        bool enable;
        std::optional<std::int64_t> last; // none: not stored
        std::int32_t span;
        bool adjusts;
    };
    // With a span of 604800 s, seven days, 604799 s since the last adjustment is too early and
    // 604800 s is due: the limit itself counts as passed.
    const Case cases[] = {
        {"disabled", false, 0, 0, false},
        {"span 0 adjusts every time", true, now, 0, true},
        {"span not yet passed", true, now - 604799, 604800, false},
        {"span just passed", true, now - 604800, 604800, true},
        {"never adjusted", true, std::nullopt, 604800, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSettingsFile file;
        SettingsStore store;
        StoreSettings(store, c.enable, c.last.value_or(0), c.span);
        // StoreSettings writes a time in every case, so the key is removed afterwards to get a
        // store without one.
        if (!c.last)
            store.Remove(kNtpAdjustGroup, "LastAdjustTime");
        SntpResponder server({{110.0, 110.002}});
        FakeClock clock = ExampleClock(now * kSecond);
        ScriptedPrompter prompter;
        std::vector<std::string> log;
        EXPECT_TRUE(AdjustBeforeTransfer(
            prompter, clock, store, [&](const std::string& line) { log.push_back(line); },
            server.Port()));
        // Success shows nothing to the user; its text goes to the log. When nothing is due the
        // server gets no request, and the result is still true, so the transfer goes on.
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_EQ(server.Requests(), c.adjusts ? 1 : 0);
        EXPECT_EQ(log, c.adjusts ? std::vector<std::string>{kForward} : std::vector<std::string>{});
    }
}

TEST(AdjustBeforeTransfer, AFailureAsksWhetherToGoOn) {
    for (const Prompter::Answer answer : {Prompter::AnswerYes, Prompter::AnswerNo}) {
        SCOPED_TRACE(answer);
        ScopedSettingsFile file;
        SettingsStore store;
        StoreSettings(store, true, 0, 0);
        // No scripted reply, so the adjustment fails; span 0 makes it due.
        SntpResponder silent({});
        FakeClock clock = ExampleClock(1000000 * kSecond);
        ScriptedPrompter prompter;
        prompter.yesNo = answer;
        std::vector<std::string> log;
        EXPECT_EQ(AdjustBeforeTransfer(
                      prompter, clock, store, [&](const std::string& line) { log.push_back(line); },
                      silent.Port()),
                  answer == Prompter::AnswerYes);
        // The failure is shown first, then the question whose answer becomes the return value.
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kNoAnswer, kContinue}));
        EXPECT_EQ(prompter.shown.at(1).icon, Prompter::Question);
        EXPECT_EQ(prompter.shown.at(1).buttons, Prompter::YesNo);
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(clock.sets.empty());
    }
}
