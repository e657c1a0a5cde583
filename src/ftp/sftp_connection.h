#pragma once

#include "ftp/ftp_connection.h"
#include "ftp/host_connection.h"
#include "ftp/peer_identity.h"

#include <memory>
#include <string>
#include <vector>

struct _LIBSSH2_SESSION;
struct _LIBSSH2_SFTP;
struct _LIBSSH2_SFTP_ATTRIBUTES;

// One SSH session with its SFTP channel (libssh2), answering the session's FTP-shaped requests:
// CWD, PWD, DELE, MKD, RMD, RNFR/RNTO, SITE CHMOD, SIZE and MFMT become SFTP requests with FTP
// replies, and listings come as MLSD lines built from the SFTP attributes (exact seconds, UTC),
// so that comparisons are exact. The host key is checked against ~/.ssh/known_hosts (hashed
// entries too); an unknown key is refused unless its fingerprint is the trusted one, which is
// then added there. Logs on with the site's password when it has one, else with ssh-agent and
// the keys in ~/.ssh, and last with a password asked for.
class SftpConnection : public HostConnection {
  public:
    explicit SftpConnection(const FtpConnectionSettings& settings);
    ~SftpConnection() override;
    SftpConnection(const SftpConnection&) = delete;
    SftpConnection& operator=(const SftpConnection&) = delete;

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
    std::string ErrorText() const override { return m_errorText; }
    const std::string& LastReply() const override { return m_lastReply; }
    int LastReplyCode() const override;
    bool NotFound() const override { return m_notFound; }
    bool ListingRefused() const override { return false; }
    const PeerIdentity* RefusedPeer() const override;

    const std::string& EntryPath() const override { return m_entryPath; }
    bool OffersUtf8() const override { return true; }
    bool OffersMlsd() const override { return true; }

  private:
    bool Connect();
    bool CheckHostKey();
    bool AddKnownHost(const std::string& file, const char* key, std::size_t length, int type);
    bool Authenticate();
    bool AuthenticateWithAgent();
    bool AuthenticateWithKeys();
    bool Fail(int code, const std::string& text);
    // The session's own error after a failed call: a refusal of the server is a reply, a
    // broken session a lost connection.
    bool SftpFailed(const std::string& what);
    std::string Reply(const std::string& command);
    bool Send(const std::string& path, const DataSource& source);
    bool Stat(const std::string& path, _LIBSSH2_SFTP_ATTRIBUTES& attributes, bool follow);
    std::string MlsdLine(const std::string& name, const _LIBSSH2_SFTP_ATTRIBUTES& attributes) const;

    FtpConnectionSettings m_settings;
    int m_socket = -1;
    _LIBSSH2_SESSION* m_session = nullptr;
    _LIBSSH2_SFTP* m_sftp = nullptr;
    std::string m_entryPath;
    std::string m_cwd;
    std::string m_renameFrom;
    std::string m_lastReply;
    std::string m_errorText;
    int m_errorCode = 0;
    bool m_notFound = false;
    std::int64_t m_sizeAfterUpload = -1;
    PeerIdentity m_refused;
    bool m_peerMayBeTrusted = false;
};
