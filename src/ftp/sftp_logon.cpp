#include "ftp/sftp_connection.h"

#include "ftp/ftp_error.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <libssh2.h>
#include <memory>
#include <openssl/evp.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SshFolder() {
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.ssh";
}

struct KnownHostsDeleter {
    void operator()(LIBSSH2_KNOWNHOSTS* hosts) const { libssh2_knownhost_free(hosts); }
};

int KnownHostKeyBit(int hostKeyType) {
    switch (hostKeyType) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return LIBSSH2_KNOWNHOST_KEY_ED25519;
    default:
        return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    }
}

const char* KeyTypeName(int hostKeyType) {
    switch (hostKeyType) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return "ssh-rsa";
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return "ssh-dss";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return "ecdsa-sha2-nistp256";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return "ecdsa-sha2-nistp384";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return "ecdsa-sha2-nistp521";
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return "ssh-ed25519";
    default:
        return "?";
    }
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether a private key file needs a passphrase: PEM says so in a header, OpenSSH's own format
// names its cipher ("none" when the key lies open).
bool NeedsPassphrase(const std::string& path) {
    const std::string text = ReadText(path);
    if (text.find("ENCRYPTED") != std::string::npos)
        return true;
    const std::string begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    const std::size_t start = text.find(begin);
    const std::size_t end = text.find("-----END", start + 1);
    if (start == std::string::npos || end == std::string::npos)
        return false;
    std::string body;
    for (const char c : text.substr(start + begin.size(), end - start - begin.size()))
        if (c != '\n' && c != '\r')
            body += c;
    std::string bytes(body.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(body.data()),
                                       static_cast<int>(body.size()));
    // "openssh-key-v1\0", then the cipher's name as a string with a 4-byte length.
    constexpr std::size_t kMagic = 15;
    if (length < static_cast<int>(kMagic + 4))
        return false;
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t nameLength = (std::size_t(raw[kMagic]) << 24) |
                                   (std::size_t(raw[kMagic + 1]) << 16) |
                                   (std::size_t(raw[kMagic + 2]) << 8) | raw[kMagic + 3];
    return bytes.compare(kMagic + 4, nameLength, "none") != 0;
}

} // namespace

bool SftpConnection::CheckHostKey() {
    std::size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(m_session, &length, &type);
    const char* hash = libssh2_hostkey_hash(m_session, LIBSSH2_HOSTKEY_HASH_SHA256);
    if (!key || !hash)
        return SftpFailed("ﾎｽﾄ鍵");
    const std::string fingerprint = Sha256Fingerprint(std::string(hash, 32));
    const std::string file = SshFolder() + "/known_hosts";
    std::unique_ptr<LIBSSH2_KNOWNHOSTS, KnownHostsDeleter> known(libssh2_knownhost_init(m_session));
    if (!known)
        return Fail(kFtpInternalError, "");
    libssh2_knownhost_readfile(known.get(), file.c_str(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
    const int typeMask =
        LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | KnownHostKeyBit(type);
    libssh2_knownhost* found = nullptr;
    const int check = libssh2_knownhost_checkp(known.get(), m_settings.address.c_str(),
                                               m_settings.site.port, key, length, typeMask, &found);
    if (check == LIBSSH2_KNOWNHOST_CHECK_MATCH)
        return true;
    m_refused = PeerIdentity{};
    m_refused.kind = PeerIdentity::HostKey;
    m_refused.host = m_settings.address;
    m_refused.port = m_settings.site.port;
    m_refused.keyType = KeyTypeName(type);
    m_refused.fingerprint = fingerprint;
    if (check == LIBSSH2_KNOWNHOST_CHECK_MISMATCH) {
        // Never offered for trust: the person removes the old key with ssh-keygen -R.
        m_refused.problem = "known_hosts にある鍵と違います";
        m_refused.trustedBefore = "(" + file + " にある鍵)";
        return Fail(kFtpUntrustedCertificate,
                    PeerDescription(m_refused) +
                        "\n接続しません。鍵が正しく変わったのなら、ssh-keygen -R で古い鍵を "
                        "known_hosts から消してください。");
    }
    if (!m_settings.trustedFingerprint.empty() && m_settings.trustedFingerprint == fingerprint)
        return AddKnownHost(file, key, length, typeMask);
    m_refused.problem = "known_hosts にないﾎｽﾄ鍵です";
    m_peerMayBeTrusted = true;
    return Fail(kFtpUntrustedCertificate, "ﾎｽﾄ鍵を確認できません: " + m_refused.problem);
}

// One line appended, the file's other lines left as they are.
bool SftpConnection::AddKnownHost(const std::string& file, const char* key, std::size_t length,
                                  int typeMask) {
    std::unique_ptr<LIBSSH2_KNOWNHOSTS, KnownHostsDeleter> known(libssh2_knownhost_init(m_session));
    const std::string name =
        m_settings.site.port == 22
            ? m_settings.address
            : "[" + m_settings.address + "]:" + std::to_string(m_settings.site.port);
    libssh2_knownhost* entry = nullptr;
    char line[16384];
    std::size_t lineLength = 0;
    if (!known ||
        libssh2_knownhost_addc(known.get(), name.c_str(), nullptr, key, length, nullptr, 0,
                               typeMask, &entry) != 0 ||
        libssh2_knownhost_writeline(known.get(), entry, line, sizeof line, &lineLength,
                                    LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0)
        return Fail(kFtpInternalError, "known_hosts に書けません。");
    mkdir(SshFolder().c_str(), 0700);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && ::write(fd, line, lineLength) == static_cast<ssize_t>(lineLength);
    if (fd >= 0)
        ::close(fd);
    return written || Fail(kFtpInternalError, file + " に書けません。");
}

bool SftpConnection::Authenticate() {
    const std::string& user = m_settings.site.user;
    const auto userLength = static_cast<unsigned>(user.size());
    if (!m_settings.site.password.empty())
        return libssh2_userauth_password_ex(
                   m_session, user.c_str(), userLength, m_settings.site.password.c_str(),
                   static_cast<unsigned>(m_settings.site.password.size()), nullptr) == 0 ||
               Fail(kFtpServerRefused, "530 ﾊﾟｽﾜｰﾄﾞでﾛｸﾞｵﾝできません。");
    const char* methods = libssh2_userauth_list(m_session, user.c_str(), userLength);
    if (!methods && libssh2_userauth_authenticated(m_session))
        return true;
    const std::string offered = methods ? methods : "";
    if (offered.find("publickey") != std::string::npos &&
        (AuthenticateWithAgent() || AuthenticateWithKeys()))
        return true;
    std::string password;
    if (offered.find("password") != std::string::npos && m_settings.askSecret &&
        m_settings.askSecret("SSH ｻｰﾊﾞにﾛｸﾞｲﾝするﾊﾟｽﾜｰﾄﾞを入力してください", password) &&
        libssh2_userauth_password_ex(m_session, user.c_str(), userLength, password.c_str(),
                                     static_cast<unsigned>(password.size()), nullptr) == 0)
        return true;
    return Fail(kFtpServerRefused, "530 SSH の認証 (" + offered + ") に失敗しました。");
}

bool SftpConnection::AuthenticateWithAgent() {
    LIBSSH2_AGENT* agent = libssh2_agent_init(m_session);
    if (!agent)
        return false;
    bool done = false;
    if (libssh2_agent_connect(agent) == 0 && libssh2_agent_list_identities(agent) == 0) {
        libssh2_agent_publickey* identity = nullptr;
        while (!done && libssh2_agent_get_identity(agent, &identity, identity) == 0)
            done = libssh2_agent_userauth(agent, m_settings.site.user.c_str(), identity) == 0;
        libssh2_agent_disconnect(agent);
    }
    libssh2_agent_free(agent);
    return done;
}

bool SftpConnection::AuthenticateWithKeys() {
    const std::string& user = m_settings.site.user;
    for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
        const std::string key = SshFolder() + "/" + name;
        if (access(key.c_str(), R_OK) != 0)
            continue;
        std::string passphrase;
        if (NeedsPassphrase(key) &&
            !(m_settings.askSecret &&
              m_settings.askSecret("鍵 " + key + " のﾊﾟｽﾌﾚｰｽﾞを入力してください", passphrase)))
            continue;
        const std::string pub = key + ".pub";
        if (libssh2_userauth_publickey_fromfile_ex(
                m_session, user.c_str(), static_cast<unsigned>(user.size()),
                access(pub.c_str(), R_OK) == 0 ? pub.c_str() : nullptr, key.c_str(),
                passphrase.c_str()) == 0)
            return true;
    }
    return false;
}
