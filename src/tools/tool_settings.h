#pragma once

#include <cstdint>
#include <string>

class SettingsStore;

// The settings a search keeps in its own group of the settings store.
struct SearchListSettings {
    std::string matchWildcard;  // MatchWildcard: ";"-separated patterns of the files to read
    std::string exceptFilename; // ExceptFilename: ";"-separated names not to read

    void Load(const SettingsStore& store, const std::string& group);
    void Save(SettingsStore& store, const std::string& group) const;
};

// `defaults` with what the store holds for them in `group`.
SearchListSettings LoadedLists(const SettingsStore& store, const std::string& group,
                               SearchListSettings defaults);

// The broken-link search, group FindDisLink.
struct BrokenLinkSettings {
    static constexpr char kGroup[] = "FindDisLink";
    static constexpr int kMinTimeout = 1;
    static constexpr int kMaxTimeout = 999;

    SearchListSettings lists{"*.htm", "bookmark.htm"};
    bool enableInternet = false;          // EnableInternet
    std::int32_t connectTimeout = 10;     // ConnectTimeout, seconds
    std::int32_t dataReceiveTimeout = 30; // DataReceiveTimeout, seconds

    // A time-out outside 1..999 keeps its default.
    void Load(const SettingsStore& store);
    void Save(SettingsStore& store) const;
};

// The half-width katakana search keeps its lists in group FindKatakana, the local-link search
// in FindLocalLink; these are the lists each starts from.
inline constexpr char kKatakanaGroup[] = "FindKatakana";
inline constexpr char kLocalLinkGroup[] = "FindLocalLink";
inline SearchListSettings KatakanaListDefaults() {
    return {"*.htm;*.txt", ""};
}
inline SearchListSettings LocalLinkListDefaults() {
    return {"*.htm", ""};
}
