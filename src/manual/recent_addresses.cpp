/*
 * Loads, updates and saves the list of recently used addresses as one binary value in the settings
 * store. The stored form is a count followed by that many strings, which are converted from and to
 * UTF-8 on the way.
 */
#include "manual/recent_addresses.h"

#include "platform/archive.h"
#include "platform/settings_store.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace {

constexpr char kGroup[] = "FtpView/QuickLogon";
constexpr char kValue[] = "MRUAddress";

} // namespace

std::vector<std::string> DecodeRecentAddresses(const std::string& bytes) {
    ArchiveReader reader(bytes);
    std::uint32_t count = 0;
    if (!reader.Count(count))
        return {};
    std::vector<std::string> addresses;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string stored;
        // Data that ends too early gives an empty list, not the part read so far.
        if (!reader.String(stored))
            return {};
        addresses.push_back(DecodeText(stored));
    }
    return addresses;
}

std::string EncodeRecentAddresses(const std::vector<std::string>& addresses) {
    ArchiveWriter writer;
    writer.Count(std::uint32_t(addresses.size()));
    for (const std::string& address : addresses) {
        std::string stored;
        // An address that cannot be converted to code page 932 is stored with its bytes unchanged.
        writer.String(Utf8ToCp932(address, stored) ? stored : address);
    }
    return writer.Bytes();
}

// Removing the address before inserting it avoids duplicates: using c in a, b, c gives c, a, b.
// The oldest entries fall off the end beyond the limit.
void UseRecentAddress(std::vector<std::string>& addresses, const std::string& address) {
    const auto same = std::find(addresses.begin(), addresses.end(), address);
    if (same != addresses.end())
        addresses.erase(same);
    addresses.insert(addresses.begin(), address);
    if (addresses.size() > kMaxRecentAddresses)
        addresses.resize(kMaxRecentAddresses);
}

std::vector<std::string> LoadRecentAddresses(const SettingsStore& store) {
    return DecodeRecentAddresses(store.ReadBinary(kGroup, kValue, ""));
}

void SaveRecentAddresses(SettingsStore& store, const std::vector<std::string>& addresses) {
    store.WriteBinary(kGroup, kValue, EncodeRecentAddresses(addresses));
}
