/*
 * Asks a time server for the clock's offset, moves the clock by it and words the result. Adjust
 * shows its own failures, so callers report only success.
 */
#include "clock/clock_adjust.h"

#include "clock/ntp_adjust_settings.h"
#include "clock/server_address.h"
#include "ftp/prompter.h"
#include "platform/system_clock.h"

#include <cstdio>

namespace {

std::string FormatSeconds(const char* format, double seconds) {
    char text[200];
    std::snprintf(text, sizeof text, format, seconds);
    return text;
}

void ShowSetFailure(Prompter& prompter, SystemClock::SetResult result, double offset) {
    const char* format = result == SystemClock::SetNoPermission
                             ? "%.3f秒ずれていますが、時計を合わせる権限がありません。"
                             : "%.3f秒ずれていますが、時計を合わせられませんでした。";
    prompter.Message(FormatSeconds(format, offset), Prompter::Warning, Prompter::Ok);
}

} // namespace

bool Adjust(Prompter& prompter, SystemClock& clock, SettingsStore& store, double& offset,
            std::uint16_t port) {
    CNtpAdjustSettings settings;
    settings.Read(store);
    std::string host;
    // `port` goes in as the fallback and comes out as the port to query.
    SplitServerAddress(settings.m_strServerName, port, host, port);
    SntpSample sample;
    if (!QuerySntp(host, port, clock, sample)) {
        prompter.Message("NTPｻｰﾊﾞに接続できませんでした。", Prompter::Warning, Prompter::Ok);
        return false;
    }
    offset = sample.Offset();
    // The new time is the sample's t4 plus the offset in whole microseconds: t4 1,000,000 with
    // offset 250,000 sets 1,250,000.
    const SystemClock::SetResult result = clock.SetMicros(sample.t4 + sample.OffsetMicros());
    if (result != SystemClock::SetOk) {
        ShowSetFailure(prompter, result, offset);
        return false;
    }
    // Read after the clock was set, so the next span is counted on the corrected time.
    settings.m_tLastAdjustTime = clock.NowSeconds();
    settings.Write(store);
    return true;
}

std::string AdjustResultText(double offset) {
    // Only an exact zero counts as right; 0.0004 is reported as put forward by 0.000 seconds.
    if (offset == 0)
        return "時計合せは成功し、ピッタリ合っていました。";
    if (offset > 0)
        return FormatSeconds("時計合せは成功し、%.3f秒進めました。", offset);
    // The sign is dropped because the wording gives the direction: -1.5 reads as 1.500 seconds
    // back.
    return FormatSeconds("時計合せは成功し、%.3f秒遅らせました。", -offset);
}

void RunAdjustCommand(Prompter& prompter, SystemClock& clock, SettingsStore& store,
                      std::uint16_t port) {
    double offset = 0;
    if (Adjust(prompter, clock, store, offset, port))
        prompter.Message(AdjustResultText(offset), Prompter::Information, Prompter::Ok);
}
