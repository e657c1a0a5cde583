/*
 * Words what is known of an unverified peer for the person, and brings SHA-256 fingerprints into
 * one spelling. Raw digests and typed fingerprints end in the same unpadded form, so the two can
 * be compared as plain strings. The question is the description plus a last sentence chosen by the
 * kind of peer.
 */
#include "ftp/peer_identity.h"

#include "platform/text_utils.h"

#include <openssl/evp.h>

namespace {

constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 32 bytes are 43 base64 digits without padding.
constexpr std::size_t kDigestDigits = 43;

std::string Base64Unpadded(const std::string& bytes) {
    // Four characters for each started group of three bytes, plus the zero that EVP_EncodeBlock
    // writes behind them: 32 bytes need 4 * 11 + 1 = 45.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    // The returned length leaves out that zero. For 32 bytes it is 44, and dropping the one "="
    // leaves 43.
    text.resize(static_cast<std::size_t>(length));
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string HostAndPort(const PeerIdentity& peer) {
    return peer.host + ":" + std::to_string(peer.port);
}

} // namespace

std::string Sha256Fingerprint(const std::string& digest) {
    return "SHA256:" + Base64Unpadded(digest);
}

std::string NormalizedFingerprint(const std::string& text) {
    std::string value = Trim(text);
    // The prefix may be typed in either case, but the digits after it keep theirs, because base64
    // tells "a" from "A".
    if (AsciiLower(value.substr(0, 7)) != "sha256:")
        return {};
    value.erase(0, 7);
    while (!value.empty() && value.back() == '=')
        value.pop_back();
    // Checked after the padding is gone, so 43 digits pass with or without a typed "=".
    if (value.size() != kDigestDigits || value.find_first_not_of(kBase64) != std::string::npos)
        return {};
    return "SHA256:" + value;
}

std::string PeerDescription(const PeerIdentity& peer) {
    const bool certificate = peer.kind == PeerIdentity::Certificate;
    std::string text;
    // A peer with nothing trusted before is not a changed one and gets no warning.
    if (peer.Changed()) {
        text += certificate
                    ? "警告: このﾎｽﾄのｻｰﾊﾞ証明書が、前に信頼したものから変わっています。\n"
                    : "警告: このﾎｽﾄのﾎｽﾄ鍵が、known_hosts にあるものから変わっています。\n";
        text += "通信を横取りされている(中間者攻撃の)おそれがあります。\n";
        text += "前の指紋: " + peer.trustedBefore + "\n\n";
    }
    text += (certificate ? "ｻｰﾊﾞ証明書を検証できません: " : "ﾎｽﾄ鍵を確認できません: ") +
            peer.problem + "\n";
    text += "ﾎｽﾄ: " + HostAndPort(peer) + "\n";
    if (certificate) {
        text += "発行先: " + peer.subject + "\n";
        text += "発行者: " + peer.issuer + "\n";
        text += "有効期間: " + peer.validFrom + " から " + peer.validUntil + " まで\n";
    } else {
        text += "鍵の種類: " + peer.keyType + "\n";
    }
    text += "SHA-256 指紋: " + peer.fingerprint;
    return text;
}

std::string PeerQuestion(const PeerIdentity& peer) {
    return PeerDescription(peer) +
           (peer.kind == PeerIdentity::Certificate
                ? "\n\n指紋が正しいことを確かめたうえで、この証明書を信頼して接続しますか？"
                : "\n\n指紋が正しいことを確かめたうえで、この鍵を known_hosts "
                  "に加えて接続しますか？");
}
