/*
 * Checks two conversions of typed text: the scheme before a host name, which selects the
 * transport, and the fingerprint of a peer's key, which is brought into one canonical form or
 * refused by an empty result.
 */
#include "ftp/peer_identity.h"
#include "ftp/transport_scheme.h"

#include <gtest/gtest.h>

namespace {

TEST(TransportScheme, HostFieldSchemesChooseTheTransport) {
    const struct {
        const char* host;
        Transport transport;
        const char* address;
    } cases[] = {
        {"ftp.example.jp", Transport::Ftp, "ftp.example.jp"},
        {"ftp://ftp.example.jp", Transport::Ftp, "ftp.example.jp"},
        {"ftpes://ftp.example.jp", Transport::ExplicitTls, "ftp.example.jp"},
        {"FTPS://ftp.example.jp", Transport::ImplicitTls, "ftp.example.jp"},
        {"sftp://[::1]", Transport::Sftp, "[::1]"},
        {"http://ftp.example.jp", Transport::Ftp, "http://ftp.example.jp"},
    };
    // Schemes match in either case and are cut off. An unknown one such as http stays part of the
    // address, and the transport falls back to plain FTP.
    for (const auto& c : cases) {
        const HostScheme scheme = SplitHostScheme(c.host);
        EXPECT_EQ(scheme.transport, c.transport) << c.host;
        EXPECT_EQ(scheme.address, c.address) << c.host;
    }
    for (Transport t :
         {Transport::Ftp, Transport::ExplicitTls, Transport::ImplicitTls, Transport::Sftp})
        EXPECT_EQ(SplitHostScheme(JoinHostScheme(t, "h")).transport, t);
    EXPECT_EQ(JoinHostScheme(Transport::Ftp, "h"), "h");
}

TEST(PeerFingerprint, TypedFormsAreNormalizedAndOthersRefused) {
    // A SHA-256 digest has 32 bytes, which take 43 base64 digits once the padding is dropped.
    // Hence 42 digits are refused, as is a 43rd character outside the alphabet.
    const std::string digits = "T7C3pKke4TLrF+TfwcfAQZ1wNC6MScxT7P816MAr8Mg";
    EXPECT_EQ(NormalizedFingerprint("SHA256:" + digits), "SHA256:" + digits);
    EXPECT_EQ(NormalizedFingerprint(" sha256:" + digits + "= "), "SHA256:" + digits);
    EXPECT_EQ(NormalizedFingerprint("MD5:" + digits), "");
    EXPECT_EQ(NormalizedFingerprint("SHA256:" + digits.substr(1)), "");
    EXPECT_EQ(NormalizedFingerprint("SHA256:" + digits.substr(1) + "!"), "");
    EXPECT_EQ(Sha256Fingerprint(std::string(32, '\0')),
              "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
}

} // namespace
