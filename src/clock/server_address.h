#pragma once

#include <cstdint>
#include <string>

// A time server named as "host" or "host:port" (a server on another port, or a test
// responder on loopback). A name with no valid port after its one colon is all host.
void SplitServerAddress(const std::string& name, std::uint16_t defaultPort, std::string& host,
                        std::uint16_t& port);
