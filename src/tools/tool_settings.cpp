/*
 * Loads and saves the search tools' settings, one store group per tool. Each Load passes the
 * member's present value as the fallback, so defaults must be set before loading.
 */
#include "tools/tool_settings.h"

#include "platform/settings_store.h"

namespace {

std::int32_t ReadTimeout(const SettingsStore& store, const char* name, std::int32_t fallback) {
    const std::int32_t value = store.ReadInt(BrokenLinkSettings::kGroup, name, fallback);
    // A value outside the limits is replaced by the fallback, not moved to the nearest limit.
    return value >= BrokenLinkSettings::kMinTimeout && value <= BrokenLinkSettings::kMaxTimeout
               ? value
               : fallback;
}

} // namespace

void SearchListSettings::Load(const SettingsStore& store, const std::string& group) {
    matchWildcard = store.ReadString(group, "MatchWildcard", matchWildcard);
    exceptFilename = store.ReadString(group, "ExceptFilename", exceptFilename);
}

void SearchListSettings::Save(SettingsStore& store, const std::string& group) const {
    store.WriteString(group, "MatchWildcard", matchWildcard);
    store.WriteString(group, "ExceptFilename", exceptFilename);
}

// `defaults` is taken by value, so the caller's object stays unchanged while the copy is loaded
// and returned.
SearchListSettings LoadedLists(const SettingsStore& store, const std::string& group,
                               SearchListSettings defaults) {
    defaults.Load(store, group);
    return defaults;
}

void BrokenLinkSettings::Load(const SettingsStore& store) {
    lists.Load(store, kGroup);
    // Kept as an integer: saved as 1 or 0, and anything but 0 reads as true.
    enableInternet = store.ReadInt(kGroup, "EnableInternet", enableInternet ? 1 : 0) != 0;
    connectTimeout = ReadTimeout(store, "ConnectTimeout", connectTimeout);
    dataReceiveTimeout = ReadTimeout(store, "DataReceiveTimeout", dataReceiveTimeout);
}

void BrokenLinkSettings::Save(SettingsStore& store) const {
    lists.Save(store, kGroup);
    store.WriteInt(kGroup, "EnableInternet", enableInternet ? 1 : 0);
    store.WriteInt(kGroup, "ConnectTimeout", connectTimeout);
    store.WriteInt(kGroup, "DataReceiveTimeout", dataReceiveTimeout);
}
