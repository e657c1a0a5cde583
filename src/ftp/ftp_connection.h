#pragma once

#include "ftp/curl_multi.h"
#include "ftp/transport_scheme.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a connection needs to know of the session's settings.
struct FtpConnectionSettings {
    Transport transport = Transport::Ftp; // one of the FTP forms
    std::string host;                     // the address alone, without a scheme
    std::uint16_t port = 21;
    // The certificate the person trusted for this host and port although it did not verify.
    std::string trustedFingerprint;
    std::string user;
    std::string password;
    bool passive = false;
    int accessType = 1; // 0 the environment's proxy, 1 direct, 2 the proxy below
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyBypass;
    long connectTimeoutMs = 60000;
    int connectRetries = 0;
    long connectBackoffMs = 0;
    long controlTimeoutMs = 60000;
    long dataTimeoutMs = 60000;
};

// Where the access type sends the connection. The named proxy is an HTTP proxy that the control
// and data connections tunnel through (libcurl speaks no FTP proxy protocol).
struct ProxyChoice {
    bool fromEnvironment = false; // the ftp_proxy / all_proxy variables decide
    std::string url;              // empty: no proxy at all
    std::string bypass;           // libcurl's comma list; empty: nothing bypasses
};
ProxyChoice ProxyFor(const FtpConnectionSettings& settings);

// One logged-on control connection on a libcurl easy handle. Paths are absolute and already in
// the server's encoding. Every request reports failure as a code of the session's error
// vocabulary (ftp_error.h), with the server's last reply kept for 12003.
class TlsVerifier;
struct PeerIdentity;

class FtpConnection {
  public:
    // Called with each block of received data; false stops the transfer.
    using DataSink = std::function<bool(const char* data, std::size_t size)>;
    // Fills up to `size` bytes; returns the count (0 at the end), or kAbort.
    using DataSource = std::function<std::size_t(char* buffer, std::size_t size)>;
    static constexpr std::size_t kAbort = static_cast<std::size_t>(-1);

    explicit FtpConnection(const FtpConnectionSettings& settings);
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Logs in (retrying a refused or timed-out connect as the settings say), reads the login
    // folder and asks for the server's features.
    bool Open();

    // Sends raw commands in order; `replies` gets the final reply line of each. False only when
    // the connection failed; a refused command is a reply like any other.
    bool Commands(const std::vector<std::string>& commands, std::vector<std::string>& replies);
    // Sends a listing command (e.g. "MLSD", "LIST -a") for `path`. With `fromInside` the command
    // goes without an argument from inside the folder `path` (ls-like servers read LIST's
    // argument as options and patterns); otherwise `path` is its argument, as MLSD defines it.
    bool List(const std::string& path, const std::string& command, bool fromInside,
              const DataSink& sink);
    // Sends one command whose answer comes on the control connection (MLST): `lines` gets the
    // lines of its reply that begin with a blank, LastReplyCode() the code. False only when the
    // connection failed.
    bool Query(const std::string& command, std::vector<std::string>& lines);
    // `onOpened` runs when the server has opened the host file, before any data.
    bool Download(const std::string& path, bool ascii, const std::function<bool()>& onOpened,
                  const DataSink& sink);
    bool Upload(const std::string& path, bool ascii, const DataSource& source);

    // After a failed request: its code; the code 0 means the data callbacks stopped it.
    int ErrorCode() const { return m_errorCode; }
    std::string ErrorText() const;
    const std::string& LastReply() const { return m_lastReply; }
    // The reply code of the last reply line.
    int LastReplyCode() const;
    // After a failed List: the server refused the listing command itself (the folder exists).
    bool ListingRefused() const { return m_listingRefused; }

    const std::string& EntryPath() const { return m_entryPath; }
    bool OffersUtf8() const { return m_utf8; }
    bool OffersMlsd() const { return m_mlsd; }
    // After a failure with the code kFtpUntrustedCertificate: the certificate refused.
    const PeerIdentity* RefusedPeer() const;

  private:
    class Request;
    // FEAT (read into the offers below) and, for UTF8, OPTS UTF8 ON; logs in first.
    bool Greet();
    bool ControlConnectionAlive() const;
    bool StillGreeted();
    void ApplySettings();
    void ApplyTls();
    bool Perform(const std::string& url);
    // Fresh options with the request's callbacks; returns the handle.
    void* Prepare(Request& request);
    bool Finish(const Request& request, bool performed);
    std::string BaseUrl() const;
    std::string Url(const std::string& path) const;
    void OnHeaderLine(const std::string& line);

    struct CurlDeleter {
        void operator()(void* handle) const;
    };
    FtpConnectionSettings m_settings;
    std::unique_ptr<void, CurlDeleter> m_curl;
    // After the easy handle: ends first, closing the connection it keeps.
    CurlMulti m_multi;
    // Over TLS only; outlives every request that may call it.
    std::unique_ptr<TlsVerifier> m_tls;
    std::vector<std::string> m_headerLines;
    // Commands sent during a Commands request, each with its final reply.
    std::vector<std::pair<std::string, std::string>> m_exchanges;
    std::string m_lastReply;
    std::string m_entryPath;
    std::string m_errorDetail;
    char m_errorBuffer[256] = {};
    int m_errorCode = 0;
    int m_curlResult = 0;
    bool m_utf8 = false;
    bool m_mlsd = false;
    bool m_busy = false;
    bool m_greeting = false;
    bool m_listingRefused = false;
};
