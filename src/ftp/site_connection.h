#pragma once

#include <cstdint>
#include <string>

// How a site is reached: the connection settings kept in its document, with the defaults of a
// new site. The time-outs and the pause between retries are milliseconds.
struct SiteConnection {
    std::int32_t accessType = 1; // 0 the environment's proxy, 1 direct, 2 the proxy below
    std::string proxyHost = "ftp-proxy";
    std::int32_t proxyPort = 8021;
    std::string proxyBypass;
    std::int32_t connectTimeoutMs = 60000;
    std::int32_t connectRetries = 5;
    std::int32_t connectBackoffMs = 10000;
    std::int32_t controlTimeoutMs = 60000;
    std::int32_t dataTimeoutMs = 60000;
    // The address, with a scheme that chooses the transport (transport_scheme.h).
    std::string host;
    std::uint16_t port = 21;
    std::string user;
    std::string password;
    std::int32_t passive = 0;

    bool operator==(const SiteConnection&) const = default;
};
