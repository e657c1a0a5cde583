#pragma once

#include "ftp/peer_identity.h"

#include <cstdint>
#include <string>

// Checks the server's certificate on every TLS connection of a session (control and data):
// against the system's CA store (and SSL_CERT_FILE / SSL_CERT_DIR, as OpenSSL programs do)
// and the host name, or else its SHA-256 fingerprint against the one the person trusted.
// Remembers the certificate it last saw, so a refusal can show what was refused.
class TlsVerifier {
  public:
    TlsVerifier(std::string host, std::uint16_t port, std::string trustedFingerprint);
    TlsVerifier(const TlsVerifier&) = delete;
    TlsVerifier& operator=(const TlsVerifier&) = delete;

    // Sets the verification options of a libcurl easy handle; again after every reset.
    void Install(void* curl);

    // The certificate of the last refused connection; `problem` empty when none was refused.
    const PeerIdentity& Refused() const { return m_refused; }

    // OpenSSL's verdict on one step of the chain (an X509_STORE_CTX), and ours.
    bool Verify(bool preverified, void* store);

  private:
    void Refuse(const std::string& problem, void* certificate);

    std::string m_host;
    std::uint16_t m_port;
    std::string m_trusted;
    PeerIdentity m_refused;
};
