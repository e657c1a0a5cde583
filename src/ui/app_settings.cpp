/*
 * Copies the application settings between the struct and the "SyncProp" group of the store. Read
 * and Write must use the same key for a member, spelling included ("EnableLoging"), or a saved
 * value is not found again.
 */
#include "ui/app_settings.h"

#include "platform/settings_store.h"

void CAppSettings::Read(const SettingsStore& store) {
    // The fallback is the member's current value, so the defaults apply only when Read runs on a
    // fresh struct; a stored number other than 0 means true.
    const auto flag = [&store](const char* name, bool fallback) {
        return store.ReadInt(kSyncPropGroup, name, fallback ? 1 : 0) != 0;
    };
    m_bIconicIntrans = flag("IconicIntrans", m_bIconicIntrans);
    m_bEnableLoging = flag("EnableLoging", m_bEnableLoging);
    m_strLogFileFormat = store.ReadString(kSyncPropGroup, "LogFileFormat", m_strLogFileFormat);
    m_bOpenMRU = flag("OpenMRU", m_bOpenMRU);
    m_strExecAtCommand = store.ReadString(kSyncPropGroup, "ExecAtCommand", m_strExecAtCommand);
    m_bDelHostFirst = flag("DelHostFirst", m_bDelHostFirst);
}

void CAppSettings::Write(SettingsStore& store) const {
    store.WriteInt(kSyncPropGroup, "IconicIntrans", m_bIconicIntrans);
    store.WriteInt(kSyncPropGroup, "EnableLoging", m_bEnableLoging);
    store.WriteString(kSyncPropGroup, "LogFileFormat", m_strLogFileFormat);
    store.WriteInt(kSyncPropGroup, "OpenMRU", m_bOpenMRU);
    store.WriteString(kSyncPropGroup, "ExecAtCommand", m_strExecAtCommand);
    store.WriteInt(kSyncPropGroup, "DelHostFirst", m_bDelHostFirst);
}
