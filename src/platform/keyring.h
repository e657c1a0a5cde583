#pragma once

#include <optional>
#include <string>

// Site passwords in the desktop keyring (the freedesktop Secret Service, through libsecret),
// one per host, port and user.
struct KeyringEntry {
    std::string host;
    int port = 21;
    std::string user;
};

// True when a session bus is there to ask. Without one (cron, a bare ssh login) the keyring is
// not tried at all, so an unattended run never waits for it.
bool KeyringAvailable();

// The stored password, or nothing when there is none or the keyring cannot be reached.
std::optional<std::string> KeyringLookup(const KeyringEntry& entry);

// False when the keyring cannot be reached or refuses.
bool KeyringStore(const KeyringEntry& entry, const std::string& password);
