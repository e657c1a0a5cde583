#pragma once

#include <cstdint>
#include <string>

class SettingsStore;

inline constexpr char kNtpAdjustGroup[] = "NTPAdjust";
inline constexpr char kDefaultNtpServer[] = "ntp.nict.jp";
inline constexpr std::int32_t kDefaultAdjustSpan = 604800; // one week

// 1980-01-01 00:00:00 in the PC's local time, as seconds since 1970.
std::int64_t DefaultLastAdjustTime();

// The clock adjustment's settings (group "NTPAdjust"), read fresh for every adjustment.
struct CNtpAdjustSettings {
    bool m_bEnable = false;                                   // "Enable": adjust before a transfer
    std::string m_strServerName = kDefaultNtpServer;          // "ServerName"
    std::int64_t m_tLastAdjustTime = DefaultLastAdjustTime(); // "LastAdjustTime", seconds
    std::int32_t m_nSpan = kDefaultAdjustSpan;                // "Span", seconds; 0 = every transfer

    // A value that is missing keeps its default. LastAdjustTime is stored in 32 bits and read
    // as unsigned, so it stays right until 2106.
    void Read(const SettingsStore& store);
    void Write(SettingsStore& store) const;
};
