#pragma once

#include <cstdint>
#include <string>

// The server and port of an address typed for quick logon: "host:2121" names its port, any
// other text ("host", "ftpes://host", an IPv6 address) is the server alone on `port`.
struct LogonAddress {
    std::string server;
    std::uint16_t port = 21;
};
LogonAddress SplitLogonAddress(const std::string& address, std::uint16_t port = 21);
