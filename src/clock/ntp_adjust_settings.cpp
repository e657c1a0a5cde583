/*
 * Loads and stores the clock adjustment settings, squeezing a 64-bit time into a 32-bit entry and
 * back.
 */
#include "clock/ntp_adjust_settings.h"

#include "platform/settings_store.h"

#include <ctime>

namespace {

// Seconds since 1970 in the stored 32 bits, which are read back as unsigned.
std::int32_t StoredTime(std::int64_t seconds) {
    // 3,000,000,000 is stored as -1,294,967,296; the unsigned cast in Read restores it.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

} // namespace

std::int64_t DefaultLastAdjustTime() {
    std::tm local{};
    // Years count from 1900 and the zeroed month is January, giving local midnight on 1 January
    // 1980. The -1 lets mktime work out daylight saving.
    local.tm_year = 80;
    local.tm_mday = 1;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

void CNtpAdjustSettings::Read(const SettingsStore& store) {
    // Current values serve as defaults, so a missing entry leaves its member unchanged.
    m_bEnable = store.ReadInt(kNtpAdjustGroup, "Enable", m_bEnable ? 1 : 0) != 0;
    m_strServerName = store.ReadString(kNtpAdjustGroup, "ServerName", m_strServerName);
    m_tLastAdjustTime = static_cast<std::uint32_t>(
        store.ReadInt(kNtpAdjustGroup, "LastAdjustTime", StoredTime(m_tLastAdjustTime)));
    m_nSpan = store.ReadInt(kNtpAdjustGroup, "Span", m_nSpan);
}

void CNtpAdjustSettings::Write(SettingsStore& store) const {
    store.WriteInt(kNtpAdjustGroup, "Enable", m_bEnable ? 1 : 0);
    store.WriteString(kNtpAdjustGroup, "ServerName", m_strServerName);
    store.WriteInt(kNtpAdjustGroup, "LastAdjustTime", StoredTime(m_tLastAdjustTime));
    store.WriteInt(kNtpAdjustGroup, "Span", m_nSpan);
}
