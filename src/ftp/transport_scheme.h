#pragma once

#include <cstdint>
#include <string>

// How a site reaches its host. The choice travels in the site's host field as a URL scheme, so
// the site document keeps its format: "ftpes://host" explicit TLS (AUTH TLS on the FTP port),
// "ftps://host" implicit TLS, "sftp://host" SSH, a bare name plain FTP.
enum class Transport { Ftp, ExplicitTls, ImplicitTls, Sftp };

struct HostScheme {
    Transport transport = Transport::Ftp;
    std::string address; // the host name or IP address alone
};

// Schemes are read without regard to case; "ftp://" is plain FTP. An unknown scheme stays part
// of the address (it then fails to resolve instead of silently going out in clear).
HostScheme SplitHostScheme(const std::string& host);
std::string JoinHostScheme(Transport transport, const std::string& address);
// The host field's address without its scheme.
std::string HostAddressOf(const std::string& host);

std::uint16_t DefaultPort(Transport transport);
bool UsesTls(Transport transport);
// "FTP", "FTPS (explicit TLS)", ...: how --show and the logs name it.
const char* TransportName(Transport transport);
