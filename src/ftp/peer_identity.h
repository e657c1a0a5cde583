#pragma once

#include <cstdint>
#include <string>

// A server that did not prove who it is: a TLS certificate that did not verify, or an SSH host
// key that known_hosts does not hold. The person decides from these facts whether to trust it.
struct PeerIdentity {
    enum Kind { Certificate, HostKey };
    Kind kind = Certificate;
    std::string host;
    std::uint16_t port = 0;
    std::string problem; // why it did not verify
    // Certificates only.
    std::string subject, issuer, validFrom, validUntil;
    // Host keys only ("ssh-ed25519", ...).
    std::string keyType;
    std::string fingerprint; // "SHA256:" + base64 of the SHA-256, without "=" padding
    // What was trusted for this host and port before, when the peer now shows another one.
    std::string trustedBefore;

    bool Changed() const { return !trustedBefore.empty() && trustedBefore != fingerprint; }
};

// The facts as lines for a question or a refusal: the warning for a changed identity first.
std::string PeerDescription(const PeerIdentity& peer);
// The description followed by the question whether to trust the peer.
std::string PeerQuestion(const PeerIdentity& peer);

// "SHA256:<base64>" of `digest` (32 bytes), without padding, as OpenSSH prints fingerprints.
std::string Sha256Fingerprint(const std::string& digest);
// A fingerprint as a person may type it ("sha256:...", with "=" padding) in the form above;
// empty when it is not a SHA-256 fingerprint.
std::string NormalizedFingerprint(const std::string& text);
