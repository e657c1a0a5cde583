/*
 * Splits a typed address into server and port, returning the whole text with the given port unless
 * it ends in one valid port number.
 */
#include "manual/quick_logon_address.h"

#include <algorithm>
#include <cctype>

LogonAddress SplitLogonAddress(const std::string& address, std::uint16_t port) {
    const auto colon = address.rfind(':');
    const std::string digits = colon == std::string::npos ? "" : address.substr(colon + 1);
    const auto scheme = address.find("://");
    const std::string::size_type hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    // The last colon must also be the first after any scheme: "host:2121" passes, "::1" does not.
    const bool plainHost =
        colon != std::string::npos && colon > hostStart && address.find(':', hostStart) == colon;
    // Five digits at most keep stoi within int range.
    const bool number =
        !digits.empty() && digits.size() <= 5 &&
        std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!plainHost || !number || std::stoi(digits) < 1 || std::stoi(digits) > 65535)
        return {address, port};
    return {address.substr(0, colon), static_cast<std::uint16_t>(std::stoi(digits))};
}
