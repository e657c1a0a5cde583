/*
 * Sets the fallback of whole name and default port first, so an early return leaves both outputs
 * filled, and replaces them only once the port has passed.
 */
#include "clock/server_address.h"

#include <charconv>

void SplitServerAddress(const std::string& name, std::uint16_t defaultPort, std::string& host,
                        std::uint16_t& port) {
    host = name;
    port = defaultPort;
    const auto colon = name.find(':');
    if (colon == std::string::npos || name.find(':', colon + 1) != std::string::npos)
        return;
    const char* first = name.data() + colon + 1;
    const char* last = name.data() + name.size();
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first non-digit and reports 65536 as out of range, so "host:12x" and
    // "host:65536" both keep the fallback.
    if (error != std::errc() || end != last || first == last || value == 0)
        return;
    host = name.substr(0, colon);
    port = value;
}
