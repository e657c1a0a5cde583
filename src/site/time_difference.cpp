/*
 * Works out how far the host clock is from the PC clock at the start of a run.
 * DetermineTimeDifference sorts the setting and either takes its value directly or measures with a
 * probe file, uploading, listing and deleting it in that order. If asked, it then corrects the PC
 * clock from the measured value before small differences are dropped.
 */
#include "site/time_difference.h"

#include "platform/system_clock.h"
#include "site/time_difference_rules.h"
#include "site/virtual_ftp_site.h"

#include <sstream>

namespace {

constexpr const char* kSpan = "%D日 %H時間 %M分 %S秒";

void LogSpan(VirtualFTPSite& site, const std::string& caption, std::int32_t seconds) {
    site.Log(caption + TimeSpanText(kSpan, seconds));
}

// The probe's listed time minus the PC time right after the upload.
int MeasureWithProbe(VirtualFTPSite& site, const std::string& probe, SystemClock& clock,
                     std::int32_t& difference) {
    site.Log("ﾛｰｶﾙとﾎｽﾄの実時間差を計測中...");
    std::istringstream oneByte(std::string(1, '\0'));
    if (!site.PutFile(probe, oneByte)) {
        site.Log("計測用ﾌｧｲﾙを転送できませんでした");
        return 0;
    }
    // Read before the listing, so that the time the listing takes does not count. A probe listed
    // as 21:00:02 when the PC shows 12:00:00 gives 32402 seconds.
    const std::int64_t t0 = clock.NowSeconds();
    CFileEntryList listing;
    if (!site.ListDir(probe, listing) || listing.GetCount() == 0) {
        site.Log("計測用ﾌｧｲﾙの時間が分かりませんでした");
        // The probe is ours: it is not left on the host for every failed run.
        if (!site.DeleteFile(probe))
            site.Log("計測用ﾌｧｲﾙを削除できませんでした");
        return 0;
    }
    // A probe that cannot be deleted fails the measurement even though its time is known.
    if (!site.DeleteFile(probe)) {
        site.Log("計測用ﾌｧｲﾙを削除できませんでした");
        return 0;
    }
    difference = static_cast<std::int32_t>(listing[0].m_tLastWrite - t0);
    LogSpan(site, "ﾛｰｶﾙとﾎｽﾄの実時間差 ", difference);
    return 1;
}

// The whole hours of the difference are the time zone; the rest is the PC clock's error.
void CorrectPcClock(VirtualFTPSite& site, std::int32_t difference, SystemClock& clock) {
    // A positive value means that the PC is behind and moves it forward. A difference of 32700
    // seconds, 9 hours and 5 minutes, moves it on by 300 seconds.
    const std::int32_t r = ClockCorrection(difference);
    if (clock.SetMicros(clock.NowMicros() + std::int64_t{r} * 1000000) != SystemClock::SetOk) {
        site.Log("PCの時間を変更する権限がありません");
        return;
    }
    if (r > 0)
        site.Log(TimeSpanText("%M分%S秒だけPC時間を進めました", r));
    else if (r < 0)
        site.Log(TimeSpanText("%M分%S秒だけPC時間を遅らせました", -r));
    else
        LogSpan(site, "ﾛｰｶﾙとﾎｽﾄの実時間差 ", difference);
}

} // namespace

int DetermineTimeDifference(VirtualFTPSite& site, const std::string& setting, bool setPcClock,
                            SystemClock& clock, std::int32_t& difference) {
    // Stays 0 if the measurement fails, as the probe sets it only at its end.
    difference = 0;
    switch (ClassifyTimeDifferenceSetting(setting)) {
    case TimeDifferenceKind::None:
        return 1;
    case TimeDifferenceKind::Fixed:
        difference = FixedTimeDifference(setting);
        LogSpan(site, "ﾛｰｶﾙとﾎｽﾄの指定時間差 ", difference);
        site.SetKnownTimeDifference(difference);
        return 1;
    case TimeDifferenceKind::Probe:
        break;
    }
    // Correcting the PC clock needs a real measurement, so with setPcClock the probe is used even
    // here.
    if (site.KeepsModificationTimes() && !setPcClock) {
        site.Log("SFTP ではﾎｽﾄのﾌｧｲﾙがﾛｰｶﾙの更新時刻を保つので、時間差は測らずに 0 とします。");
        site.SetKnownTimeDifference(0);
        return 1;
    }
    if (!MeasureWithProbe(site, setting, clock, difference))
        return 0;
    if (setPcClock)
        CorrectPcClock(site, difference, clock);
    difference = WithoutMeasuringNoise(difference);
    return 1;
}
