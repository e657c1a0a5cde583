#pragma once

#include <cstdint>
#include <string>

// The certificates that the person trusted although they did not verify, one fingerprint per
// host and port, kept in the settings store for later runs.
std::string TrustedFingerprint(const std::string& host, std::uint16_t port);
void TrustFingerprint(const std::string& host, std::uint16_t port, const std::string& fingerprint);
