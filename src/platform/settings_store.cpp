/*
 * Wraps a QSettings object in INI format behind standard C++ types, so that users of the class
 * need no Qt headers. Each access builds a "group/name" key and goes straight to QSettings, which
 * holds changes in memory until it syncs. Reads check type and range and return the caller's
 * fallback when a value does not fit; writes report nothing.
 */
#include "platform/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>

namespace {

// The limit counts a terminating zero, so 1023 bytes is the longest string ReadString accepts.
constexpr qsizetype kStringBuffer = 1024;

// An empty group puts the name at the top level; a leading slash is avoided.
QString Key(const std::string& group, const std::string& name) {
    return QString::fromStdString(group.empty() ? name : group + "/" + name);
}

} // namespace

std::string SettingsStore::DefaultFileName() {
    // A variable that is set but empty counts as unset.
    if (const char* redirected = std::getenv("VELTRANE_SETTINGS"); redirected && *redirected)
        return redirected;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (config + "/Brackenby/Veltrane.conf").toStdString();
}

SettingsStore::SettingsStore() : SettingsStore(DefaultFileName()) {}

SettingsStore::SettingsStore(const std::string& fileName)
    : m_settings(
          std::make_unique<QSettings>(QString::fromStdString(fileName), QSettings::IniFormat)) {}

// Defined here, where QSettings is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
SettingsStore::~SettingsStore() = default;

std::int32_t SettingsStore::ReadInt(const std::string& group, const std::string& name,
                                    std::int32_t fallback) const {
    const QVariant value = m_settings->value(Key(group, name));
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // Signed and unsigned 32-bit spellings are both taken: 4294967295 comes back as -1, the same
    // bits, while 4294967296 gives the fallback. A missing key fails the conversion and ends here
    // too.
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return fallback;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

std::string SettingsStore::ReadString(const std::string& group, const std::string& name,
                                      const std::string& fallback) const {
    const QVariant value = m_settings->value(Key(group, name));
    if (!value.isValid() || !value.canConvert<QString>())
        return fallback;
    QByteArray utf8 = value.toString().toUtf8();
    // Measured in UTF-8 bytes, not characters: 400 kanji of three bytes each make 1200 and give
    // the fallback.
    if (utf8.size() >= kStringBuffer)
        return fallback;
    return utf8.toStdString();
}

std::string SettingsStore::ReadBinary(const std::string& group, const std::string& name,
                                      const std::string& fallback) const {
    const QVariant value = m_settings->value(Key(group, name));
    // Only a value stored as a byte array is taken; text typed into the file by hand gives the
    // fallback instead of being converted.
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray)
        return fallback;
    return value.toByteArray().toStdString();
}

void SettingsStore::WriteInt(const std::string& group, const std::string& name,
                             std::int32_t value) {
    m_settings->setValue(Key(group, name), value);
}

void SettingsStore::WriteString(const std::string& group, const std::string& name,
                                const std::string& value) {
    // The value is read as UTF-8, so bytes in another encoding would not survive; those belong in
    // WriteBinary.
    m_settings->setValue(Key(group, name), QString::fromStdString(value));
}

void SettingsStore::WriteBinary(const std::string& group, const std::string& name,
                                const std::string& value) {
    m_settings->setValue(Key(group, name), QByteArray::fromStdString(value));
}

void SettingsStore::Remove(const std::string& group, const std::string& name) {
    m_settings->remove(Key(group, name));
}

void SettingsStore::RemoveAll() {
    m_settings->clear();
    // The cleared state is written out before the file is removed; a change still pending would
    // otherwise be written later and bring the file back.
    m_settings->sync();
    QFile::remove(m_settings->fileName());
}

void SettingsStore::Flush() {
    m_settings->sync();
}

std::string SettingsStore::FileName() const {
    return m_settings->fileName().toStdString();
}
