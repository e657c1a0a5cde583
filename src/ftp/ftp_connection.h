#pragma once

#include "ftp/curl_multi.h"
#include "ftp/host_connection.h"
#include "ftp/site_connection.h"
#include "ftp/transport_scheme.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a connection (FTP, FTPS or SFTP) needs to know: the site's connection settings, with the
// password of this logon, and what follows from them.
struct FtpConnectionSettings {
    SiteConnection site;
    Transport transport = Transport::Ftp; // one of the FTP forms, from the host's scheme
    std::string address;                  // the host without its scheme
    // The certificate the person trusted for this host and port although it did not verify.
    std::string trustedFingerprint;
    // The password (and, without a user, the user) from ~/.netrc.
    bool netrc = false;
    // SFTP: asks the person for a key's passphrase or, after the keys, the password (`prompt`
    // says which); false when none is given. The password above, when set, is tried alone.
    std::function<bool(const std::string& prompt, std::string& secret)> askSecret;
    // Once set, a request ends at the next turn of libcurl's loop (FTP only): a session
    // logging on that is no longer needed.
    const std::atomic<bool>* interrupted = nullptr;
};

// Where the access type sends the connection. The named proxy is an HTTP proxy that the control
// and data connections tunnel through (libcurl speaks no FTP proxy protocol).
struct ProxyChoice {
    bool fromEnvironment = false; // the ftp_proxy / all_proxy variables decide
    std::string url;              // empty: no proxy at all
    std::string bypass;           // libcurl's comma list; empty: nothing bypasses
};
ProxyChoice ProxyFor(const FtpConnectionSettings& settings);

class TlsVerifier;

// One logged-on FTP control connection on a libcurl easy handle.
// The size a "213 N" reply (SIZE) gives; -1 for any other reply.
std::int64_t SizeOfReply(const std::string& reply);

class FtpConnection : public HostConnection {
  public:
    explicit FtpConnection(const FtpConnectionSettings& settings);
    ~FtpConnection() override;
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Also asks for the server's features.
    bool Open() override;
    bool Commands(const std::vector<std::string>& commands,
                  std::vector<std::string>& replies) override;
    bool List(const std::string& path, const std::string& command, bool fromInside,
              const DataSink& sink) override;
    bool Query(const std::string& command, std::vector<std::string>& lines) override;
    bool Download(const std::string& path, bool ascii, bool sizeKnown,
                  const std::function<bool()>& onOpened, const DataSink& sink) override;
    bool Upload(const std::string& path, bool ascii, bool askSize, const DataSource& source,
                Placement* placement) override;
    std::int64_t SizeAfterUpload() const override { return m_sizeAfterUpload; }

    int ErrorCode() const override { return m_errorCode; }
    std::string ErrorText() const override;
    const std::string& LastReply() const override { return m_lastReply; }
    int LastReplyCode() const override;
    bool NotFound() const override;
    bool ListingRefused() const override { return m_listingRefused; }
    const PeerIdentity* RefusedPeer() const override;

    const std::string& EntryPath() const override { return m_entryPath; }
    bool OffersUtf8() const override { return m_utf8; }
    bool OffersMlsd() const override { return m_mlsd; }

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
    void Capture(Request& request);
    void FollowServerDir(std::string dir);
    enum class ListWay { ByArgument, Inside, InPlace };
    bool ListRequest(const std::string& path, const std::string& command, ListWay way,
                     const DataSink& sink, bool& misplaced);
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
    // The folder the server stands in, as far as the last request shows (empty: not known).
    std::string m_serverDir;
    std::string m_errorDetail;
    char m_errorBuffer[256] = {};
    int m_errorCode = 0;
    int m_curlResult = 0;
    bool m_utf8 = false;
    bool m_mlsd = false;
    bool m_busy = false;
    bool m_greeting = false;
    bool m_listingRefused = false;
    std::int64_t m_sizeAfterUpload = -1;
};
