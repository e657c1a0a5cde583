#pragma once

#include <cstdint>
#include <string>

enum class TlsOffer { Offered, Refused, Unreachable };

// Asks an FTP server, before any logon, whether it takes AUTH TLS: connects, reads the
// greeting, sends AUTH TLS and hangs up on the answer. Waits at most `timeoutMs` in all.
TlsOffer ProbeExplicitTls(const std::string& address, std::uint16_t port, int timeoutMs);
