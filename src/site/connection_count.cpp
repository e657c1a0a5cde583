#include "site/connection_count.h"

#include "ftp/site_connection.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kGroup = "Connections";

// "user@host:port", with the characters the store reads as key separators escaped, so that
// every site keeps a key of its own.
std::string SiteKey(const SiteConnection& site) {
    std::string key;
    for (const char c : site.user + "@" + site.host) {
        if (c == '%' || c == '/' || c == '\\') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            key += escaped;
        } else {
            key += c;
        }
    }
    return key + ":" + std::to_string(site.port);
}

} // namespace

int ClampConnections(int count) {
    return std::clamp(count, 1, kMaxConnections);
}

int StoredConnections(const SiteConnection& site) {
    return ClampConnections(SettingsStore().ReadInt(kGroup, SiteKey(site), kDefaultConnections));
}

void StoreConnections(const SiteConnection& site, int count) {
    SettingsStore store;
    store.WriteInt(kGroup, SiteKey(site), ClampConnections(count));
    store.Flush();
}
