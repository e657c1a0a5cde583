#pragma once

#include <cstdint>
#include <string>

class SettingsStore;

inline constexpr char kSyncPropGroup[] = "SyncProp";

// The application settings (group "SyncProp"): read at start-up, written back at the end; the
// properties sheet changes them in memory.
struct CAppSettings {
    bool m_bIconicIntrans = false;
    bool m_bEnableLoging = true;
    std::string m_strLogFileFormat = "%%s%m%d.txt";
    bool m_bOpenMRU = true;
    std::string m_strExecAtCommand;
    bool m_bDelHostFirst = false;

    // A value that is missing or cannot be read keeps its default.
    void Read(const SettingsStore& store);
    void Write(SettingsStore& store) const;
};
