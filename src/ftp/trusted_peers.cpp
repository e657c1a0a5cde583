/*
 * Keeps one fingerprint per host and port in the settings store; both functions build the key
 * through PeerKey, so what one writes the other finds.
 */
#include "ftp/trusted_peers.h"

#include "platform/settings_store.h"

namespace {

constexpr const char* kGroup = "TrustedCertificates";

// Host "files" with port 990 gives "files:990".
std::string PeerKey(const std::string& host, std::uint16_t port) {
    return host + ":" + std::to_string(port);
}

} // namespace

std::string TrustedFingerprint(const std::string& host, std::uint16_t port) {
    return SettingsStore().ReadString(kGroup, PeerKey(host, port), {});
}

void TrustFingerprint(const std::string& host, std::uint16_t port, const std::string& fingerprint) {
    SettingsStore store;
    store.WriteString(kGroup, PeerKey(host, port), fingerprint);
    store.Flush();
}
