/*
 * Decides whether a TLS server's certificate is accepted. Install hooks OnContext into a curl
 * handle; libcurl calls it for a new SSL context, where it stores the verifier and registers
 * OnVerify. During the handshake OpenSSL calls OnVerify, which finds the verifier again and asks
 * Verify. A refusal is recorded in m_refused by Refuse.
 */
#include "ftp/tls_verifier.h"

#include <ctime>
#include <curl/curl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <utility>

namespace {

// Where the verifier of a context is found from inside OpenSSL's callback.
int VerifierIndex() {
    // The static makes OpenSSL hand out the slot once; storing and looking up must use the same
    // index.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Clearing ESC_MSB keeps non-ASCII letters as UTF-8 instead of escaping their bytes. The data
// belongs to the BIO, so it is copied before the BIO is freed.
std::string NameText(const X509_NAME* name) {
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size > 0 ? size : 0));
}

std::string TimeText(const ASN1_TIME* time) {
    std::tm fields{};
    if (!time || ASN1_TIME_to_tm(time, &fields) != 1)
        return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &fields);
    return text;
}

// Returns an empty string if hashing fails; Verify therefore tests that m_trusted is not empty
// before comparing.
std::string CertificateFingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &size) != 1)
        return {};
    return Sha256Fingerprint(std::string(reinterpret_cast<char*>(digest), size));
}

bool NameMatches(X509* certificate, const std::string& host) {
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    // Returns something other than 1 when the text is no IP address, and the host name check then
    // decides.
    if (X509_check_ip_asc(certificate, bare.c_str(), 0) == 1)
        return true;
    return X509_check_host(certificate, bare.data(), bare.size(), 0, nullptr) == 1;
}

// Returning 0 ends the handshake. That is also the answer when no verifier can be found.
int OnVerify(int preverified, X509_STORE_CTX* store) {
    auto* ssl =
        static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* verifier =
        ssl ? static_cast<TlsVerifier*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), VerifierIndex()))
            : nullptr;
    return verifier && verifier->Verify(preverified != 0, store) ? 1 : 0;
}

CURLcode OnContext(CURL*, void* context, void* verifier) {
    SSL_CTX* ctx = static_cast<SSL_CTX*>(context);
    SSL_CTX_set_ex_data(ctx, VerifierIndex(), verifier);
    SSL_CTX_set_default_verify_paths(ctx);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, &OnVerify);
    return CURLE_OK;
}

} // namespace

TlsVerifier::TlsVerifier(std::string host, std::uint16_t port, std::string trustedFingerprint)
    : m_host(std::move(host)), m_port(port), m_trusted(std::move(trustedFingerprint)) {}

void TlsVerifier::Install(void* handle) {
    CURL* curl = static_cast<CURL*>(handle);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The name is checked here, so that a trusted certificate may carry another one.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &OnContext);
    // Only the raw pointer is stored, so this object must outlive the handle's use of it.
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
}

// Called for each certificate of the chain, and once more for each problem found.
bool TlsVerifier::Verify(bool preverified, void* store) {
    auto* ctx = static_cast<X509_STORE_CTX*>(store);
    X509* leaf = X509_STORE_CTX_get0_cert(ctx);
    if (!leaf)
        return false;
    // The leaf is compared on every call, whichever certificate is being examined. A match
    // overrides chain and name problems, and clearing the error keeps the final verification
    // result OK.
    if (!m_trusted.empty() && CertificateFingerprint(leaf) == m_trusted) {
        X509_STORE_CTX_set_error(ctx, X509_V_OK);
        return true;
    }
    if (!preverified) {
        Refuse(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx)), leaf);
        return false;
    }
    // Depth 0 is the server's own certificate; the issuers above it do not carry the host name.
    if (X509_STORE_CTX_get_error_depth(ctx) == 0 && !NameMatches(leaf, m_host)) {
        X509_STORE_CTX_set_error(ctx, X509_V_ERR_HOSTNAME_MISMATCH);
        Refuse("証明書の名前がﾎｽﾄ名 " + m_host + " と一致しません", leaf);
        return false;
    }
    return true;
}

void TlsVerifier::Refuse(const std::string& problem, void* certificate) {
    X509* leaf = static_cast<X509*>(certificate);
    // Starting from a fresh identity keeps details of an earlier refusal out of this one.
    m_refused = PeerIdentity{};
    m_refused.kind = PeerIdentity::Certificate;
    m_refused.host = m_host;
    m_refused.port = m_port;
    m_refused.problem = problem;
    m_refused.subject = NameText(X509_get_subject_name(leaf));
    m_refused.issuer = NameText(X509_get_issuer_name(leaf));
    m_refused.validFrom = TimeText(X509_get0_notBefore(leaf));
    m_refused.validUntil = TimeText(X509_get0_notAfter(leaf));
    m_refused.fingerprint = CertificateFingerprint(leaf);
    m_refused.trustedBefore = m_trusted;
}
