#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QSettings;

// The per-user key/value store of the program's settings. Groups are the sub-keys below the
// program's root ("SyncProp", "SyncProp/Confirm", "NTPAdjust", ...). A value that is missing or
// cannot be read keeps the caller's default; a string of more than 1023 bytes counts as
// missing; write errors are ignored. The file is ~/.config/Brackenby/Veltrane.conf, or the one
// that VELTRANE_SETTINGS names.
class SettingsStore {
  public:
    SettingsStore();
    explicit SettingsStore(const std::string& fileName);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::int32_t ReadInt(const std::string& group, const std::string& name,
                         std::int32_t fallback) const;
    std::string ReadString(const std::string& group, const std::string& name,
                           const std::string& fallback) const;
    std::string ReadBinary(const std::string& group, const std::string& name,
                           const std::string& fallback) const;

    void WriteInt(const std::string& group, const std::string& name, std::int32_t value);
    void WriteString(const std::string& group, const std::string& name, const std::string& value);
    void WriteBinary(const std::string& group, const std::string& name, const std::string& value);
    void Remove(const std::string& group, const std::string& name);

    // Forgets every value of the program and removes the file (an uninstallation).
    void RemoveAll();

    // Writes pending changes to the file now (they are written on destruction anyway).
    void Flush();
    std::string FileName() const;

    static std::string DefaultFileName();

  private:
    std::unique_ptr<QSettings> m_settings;
};
