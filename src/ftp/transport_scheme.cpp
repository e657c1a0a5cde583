/*
 * Turns a site's host field into a transport and a bare address and back again, and gives each
 * transport its default port and display name. Splitting and joining read the same prefix table,
 * so a scheme is spelled in one place.
 */
#include "ftp/transport_scheme.h"

#include "platform/text_utils.h"

namespace {

struct SchemeName {
    const char* prefix;
    Transport transport;
};

constexpr SchemeName kSchemes[] = {
    {"ftpes://", Transport::ExplicitTls},
    {"ftps://", Transport::ImplicitTls},
    {"sftp://", Transport::Sftp},
    {"ftp://", Transport::Ftp},
};

} // namespace

HostScheme SplitHostScheme(const std::string& host) {
    const std::string lower = AsciiLower(host);
    for (const SchemeName& scheme : kSchemes) {
        const std::string prefix = scheme.prefix;
        if (lower.rfind(prefix, 0) == 0)
            return {scheme.transport, host.substr(prefix.size())};
    }
    return {Transport::Ftp, host};
}

std::string JoinHostScheme(Transport transport, const std::string& address) {
    for (const SchemeName& scheme : kSchemes)
        if (scheme.transport == transport && transport != Transport::Ftp)
            return scheme.prefix + address;
    return address;
}

std::string HostAddressOf(const std::string& host) {
    return SplitHostScheme(host).address;
}

std::uint16_t DefaultPort(Transport transport) {
    switch (transport) {
    case Transport::ImplicitTls:
        return 990;
    case Transport::Sftp:
        return 22;
    default:
        return 21;
    }
}

bool UsesTls(Transport transport) {
    return transport == Transport::ExplicitTls || transport == Transport::ImplicitTls;
}

const char* TransportName(Transport transport) {
    switch (transport) {
    case Transport::ExplicitTls:
        return "FTPS (explicit TLS)";
    case Transport::ImplicitTls:
        return "FTPS (implicit TLS)";
    case Transport::Sftp:
        return "SFTP";
    default:
        return "FTP";
    }
}
