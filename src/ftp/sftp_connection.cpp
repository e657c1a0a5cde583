/*
 * Opens and closes an SFTP session over libssh2 and keeps the state of its last error. Open goes
 * through TCP connection, SSH handshake, host key check, authentication and SFTP start, each
 * needing the one before. What was opened before a failure stays in the members until the
 * destructor releases it. The recorded error code also decides whether Open tries again and
 * whether RefusedPeer has something to show.
 */
#include "ftp/sftp_connection.h"

#include "ftp/ftp_error.h"
#include "ftp/tcp_connect.h"
#include "ftp/transport_scheme.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

struct SshGlobal {
    SshGlobal() { libssh2_init(0); }
};

} // namespace

SftpConnection::SftpConnection(const FtpConnectionSettings& settings) : m_settings(settings) {
    // A local static is built once, even when several threads make their first connection
    // together, so libssh2_init does not run twice at a time.
    static SshGlobal global;
}

// In the reverse order of opening: the SFTP channel lives in the session, and the session needs
// the socket to say goodbye. Steps that were not reached are skipped.
SftpConnection::~SftpConnection() {
    if (m_sftp)
        libssh2_sftp_shutdown(m_sftp);
    if (m_session) {
        libssh2_session_disconnect(m_session, "bye");
        libssh2_session_free(m_session);
    }
    if (m_socket >= 0)
        close(m_socket);
}

// Returns false so that callers can return its result directly. A refusal's text must begin with
// three digits, because LastReplyCode reads them: "550 ..." gives 550. Other failures keep the
// last reply.
bool SftpConnection::Fail(int code, const std::string& text) {
    m_errorCode = code;
    m_errorText = text;
    m_notFound = false;
    if (code == kFtpServerRefused)
        m_lastReply = text;
    return false;
}

int SftpConnection::LastReplyCode() const {
    return m_lastReply.size() >= 3 ? std::atoi(m_lastReply.substr(0, 3).c_str()) : 0;
}

const PeerIdentity* SftpConnection::RefusedPeer() const {
    return m_errorCode == kFtpUntrustedCertificate && m_peerMayBeTrusted ? &m_refused : nullptr;
}

bool SftpConnection::Open() {
    for (int attempt = 0;; ++attempt) {
        if (Connect())
            break;
        // Within Connect this code means that no socket was opened, so a new attempt has nothing
        // to release; a failed handshake is not repeated. With connectRetries 2 there are up to
        // three attempts.
        if (m_errorCode != kFtpCannotConnect || attempt >= m_settings.site.connectRetries)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_settings.site.connectBackoffMs));
    }
    // The key is checked first, so that no login is tried with a server whose key was not
    // accepted.
    if (!CheckHostKey() || !Authenticate())
        return false;
    m_sftp = libssh2_sftp_init(m_session);
    if (!m_sftp)
        return Fail(kFtpServerRefused, "550 ｻｰﾊﾞが SFTP を提供していません。");
    char folder[4096];
    // The real path of "." is the folder the login starts in. Failing to get it does not fail
    // Open; "/" is used instead.
    const int length = libssh2_sftp_realpath(m_sftp, ".", folder, sizeof folder);
    m_entryPath = m_cwd = length > 0 ? std::string(folder, static_cast<std::size_t>(length)) : "/";
    return true;
}

bool SftpConnection::Connect() {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(m_settings.site.connectTimeoutMs);
    m_socket = ConnectTcp(m_settings.address, m_settings.site.port, deadline);
    if (m_socket < 0)
        return Fail(kFtpCannotConnect, "SSH ｻｰﾊﾞ " + m_settings.address + " に接続できません。");
    fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) & ~O_NONBLOCK);
    // SFTP's small read requests must not wait for Nagle's algorithm.
    const int on = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_session = libssh2_session_init();
    if (!m_session)
        return Fail(kFtpInternalError, "");
    libssh2_session_set_blocking(m_session, 1);
    // Set before the handshake, so that the limit covers it too.
    libssh2_session_set_timeout(m_session, m_settings.site.controlTimeoutMs);
    if (libssh2_session_handshake(m_session, m_socket) != 0)
        return SftpFailed("SSH の開始");
    return true;
}

bool SftpConnection::SftpFailed(const std::string& what) {
    char* message = nullptr;
    // The message still belongs to the session: it is copied into `text` and must not be freed.
    const int code = libssh2_session_last_error(m_session, &message, nullptr, 0);
    const std::string text = what + ": " + (message ? message : "");
    // The server answered with an SFTP status, unlike the cases below, where the exchange itself
    // failed.
    if (code == LIBSSH2_ERROR_SFTP_PROTOCOL) {
        Fail(kFtpServerRefused, "550 " + text);
        // Must follow Fail, which clears m_notFound.
        m_notFound = m_sftp && libssh2_sftp_last_error(m_sftp) == LIBSSH2_FX_NO_SUCH_FILE;
        return false;
    }
    if (code == LIBSSH2_ERROR_TIMEOUT)
        return Fail(kFtpTimeout, text);
    return Fail(kFtpConnectionDropped, text);
}
