/*
 * Opens and closes a site's session and gives the other operations their log, progress and error
 * text. Logon runs the sequence: Connect starts a fresh session, ConnectionSettings gathers what
 * the transport needs, the password or secrets are settled, and OpenConnection tries the host, a
 * second time if the person trusts a refused peer. Only a connection that opened is stored in
 * m_pConnection, which is what IsLoggedOn tests. TakeLogonFrom lets another session repeat a
 * finished logon without questions.
 */
#include "ftp/ftp.h"
#include "ftp/ping.h"

#include "ftp/ftp_connection.h"
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"
#include "ftp/peer_identity.h"
#include "ftp/prompter.h"
#include "ftp/session_output.h"
#include "ftp/sftp_connection.h"
#include "ftp/transfer_progress.h"
#include "ftp/transport_scheme.h"
#include "ftp/trusted_peers.h"
#include "platform/keyring.h"
#include "platform/text_utils.h"

#include <cstdio>
#include <optional>

CFtp::CFtp() {
    SetDefaults();
}

// The outputs may already be gone when the session is destroyed: close without logging.
CFtp::~CFtp() {
    // Log returns at once without an output. Inside a destructor the virtual Disconnect resolves
    // to this class's own version, not an override.
    m_pOutput = nullptr;
    Disconnect();
}

// The constructor relies on this for the members that have no initializer in the class, such as
// the transfer type and the percentage.
void CFtp::SetDefaults() {
    m_connection = {};
    m_nTransferType = 2;
    m_nMaxLogLines = 100;
    m_chSeparator = '/';
    m_dPercent = 0;
    m_nRate = 0;
    m_strCaption.clear();
    m_bStop = 0;
}

void CFtp::TakeLogonFrom(const CFtp& main) {
    m_connection = main.m_connection;
    // The password the logon really used, since the stored one is empty when it came from the
    // keyring or the person. `main` must therefore have logged on before this call.
    m_connection.password = main.m_strLogonPassword;
    m_bUseNetrc = main.m_bUseNetrc;
    m_logonSecrets = main.m_logonSecrets;
    m_bLogonTaken = true;
    m_chSeparator = main.m_chSeparator;
    m_noteDirectUpload = main.m_noteDirectUpload;
    m_notePart = main.m_notePart;
}

FtpResult CFtp::Connect() {
    // A repeated logon drops the previous connection here, before the new one is tried.
    Disconnect();
    Log("Internetに接続中...");
    m_bSessionOpen = true;
    Log("Internetに接続完了");
    return {};
}

int CFtp::Disconnect() {
    // The flag makes a second call silent and harmless, so Connect, Logoff and the destructor can
    // all call this without checking.
    if (m_bSessionOpen) {
        Log("Internetを切断");
        m_pConnection.reset();
        m_bSessionOpen = false;
    }
    return 1;
}

KeyringEntry CFtp::KeyringKey() const {
    return {SplitHostScheme(m_connection.host).address, m_connection.port, m_connection.user};
}

bool CFtp::LogonPassword(std::string& password) {
    password = m_connection.password;
    // A taken logon stops here even with an empty password, so an extra connection reaches neither
    // the keyring nor the person.
    if (!password.empty() || m_bLogonTaken)
        return true;
    if (std::optional<std::string> kept = KeyringLookup(KeyringKey())) {
        password = std::move(*kept);
        return true;
    }
    // True with an empty password: the logon goes on, and Logon turns on netrc for it when
    // m_bUseNetrc is set.
    if (m_bUseNetrc || !m_pPrompter)
        return true;
    bool remember = false;
    if (!m_pPrompter->AskPasswordWithKeyring(
            "ﾊﾟｽﾜｰﾄﾞの入力", "FTPｻｲﾄにﾛｸﾞｲﾝするﾊﾟｽﾜｰﾄﾞを入力してください", password, remember))
        return false;
    // A keyring that refuses the password is only logged; the logon still uses what was typed.
    if (remember && !KeyringStore(KeyringKey(), password))
        Log("ERR>ﾊﾟｽﾜｰﾄﾞをｷｰﾘﾝｸﾞに保存できませんでした。");
    return true;
}

FtpConnectionSettings CFtp::ConnectionSettings() const {
    const HostScheme scheme = SplitHostScheme(m_connection.host);
    FtpConnectionSettings settings;
    settings.site = m_connection;
    // The password is the logon's to choose (stored, keyring, ~/.netrc or asked).
    settings.site.password.clear();
    settings.transport = scheme.transport;
    settings.address = scheme.address;
    if (UsesTls(scheme.transport))
        settings.trustedFingerprint = TrustedFingerprint(scheme.address, m_connection.port);
    // A pointer to this session's own flag, so that Interrupt reaches a logon still in progress.
    // The session must outlive whatever holds these settings.
    settings.interrupted = &m_bInterrupted;
    return settings;
}

bool CFtp::LogonSecret(const std::string& prompt, std::string& secret) {
    // Answers are matched by the exact prompt text. Within one logon the same prompt is put to the
    // person once; Logon clears the answers before the next, unless they were taken from another
    // session.
    if (const auto given = m_logonSecrets.find(prompt); given != m_logonSecrets.end()) {
        secret = given->second;
        return true;
    }
    if (m_bLogonTaken || !m_pPrompter || !m_pPrompter->AskPassword("ﾊﾟｽﾜｰﾄﾞの入力", prompt, secret))
        return false;
    m_logonSecrets[prompt] = secret;
    return true;
}

bool CFtp::TrustRefusedPeer(const PeerIdentity& peer) {
    Log(PeerDescription(peer));
    if (!m_pPrompter || !m_pPrompter->TrustPeer(peer))
        return false;
    // A host key goes into known_hosts when the connection tries again with it.
    if (peer.kind == PeerIdentity::HostKey) {
        Log("ﾎｽﾄ鍵を known_hosts に加えます: ", peer.fingerprint);
        return true;
    }
    TrustFingerprint(peer.host, peer.port, peer.fingerprint);
    Log("ｻｰﾊﾞ証明書を信頼しました: ", peer.fingerprint);
    return true;
}

namespace {

std::unique_ptr<HostConnection> NewConnection(const FtpConnectionSettings& settings) {
    if (settings.transport == Transport::Sftp)
        return std::make_unique<SftpConnection>(settings);
    return std::make_unique<FtpConnection>(settings);
}

} // namespace

// A certificate that did not verify is shown to the person once; trusted, it is tried again.
std::unique_ptr<HostConnection> CFtp::OpenConnection(FtpConnectionSettings settings,
                                                     FtpResult& failure) {
    auto connection = NewConnection(settings);
    if (connection->Open())
        return connection;
    if (const PeerIdentity* peer = connection->RefusedPeer(); peer && TrustRefusedPeer(*peer)) {
        // Copied before the next line replaces the connection that supplied `peer`.
        settings.trustedFingerprint = peer->fingerprint;
        connection = NewConnection(settings);
        if (connection->Open())
            return connection;
    }
    // Describes the second attempt when there was one, otherwise the first.
    failure = FailureOf(*connection);
    return nullptr;
}

FtpResult CFtp::Logon() {
    if (FtpResult connected = Connect(); !connected)
        return connected;
    FtpConnectionSettings settings = ConnectionSettings();
    if (!m_bLogonTaken)
        m_logonSecrets.clear();
    // Asked and not given: a logon with an empty one would only be refused, and logged there.
    // SSH tries the agent and the keys first and asks only when they do not serve.
    if (settings.transport == Transport::Sftp) {
        // Only the stored password is passed on; LogonPassword is not called for SFTP, so the
        // keyring is not consulted here.
        settings.site.password = m_connection.password;
        settings.askSecret = [this](const std::string& prompt, std::string& secret) {
            return LogonSecret(prompt, secret);
        };
    } else if (!LogonPassword(settings.site.password)) {
        Log("ERR>ﾊﾟｽﾜｰﾄﾞがないのでﾛｸﾞｵﾝしません。");
        return {FtpCause::NoPassword, 0, "ﾊﾟｽﾜｰﾄﾞがないのでﾛｸﾞｵﾝしません。"};
    }
    // Kept for TakeLogonFrom, and read before the settings are moved into OpenConnection.
    m_strLogonPassword = settings.site.password;
    settings.netrc = m_bUseNetrc && settings.site.password.empty();
    Log("ﾛｸﾞｵﾝ中...");
    FtpResult failure;
    auto connection = OpenConnection(std::move(settings), failure);
    if (!connection) {
        Log(FormatError("ERR(%d)>%s", failure.code, failure.text));
        return failure;
    }
    std::string home;
    m_strCurDir = FromWireName(connection->EntryPath(), connection->OffersUtf8(), home)
                      ? std::move(home)
                      : std::string(1, '/');
    // What was learned about the previous server's abilities is forgotten, as this logon may reach
    // another one.
    m_bListAllowsAll = true;
    m_unreadableLogged.clear();
    m_bRenamesRefused = m_bSizeUntold = false;
    m_pConnection = std::move(connection);
    m_bKeepsTimes = SplitHostScheme(m_connection.host).transport == Transport::Sftp;
    Log("ﾛｸﾞｵﾝ成功");
    return {};
}

int CFtp::Logoff() {
    if (m_pConnection) {
        Log("ﾛｸﾞｵﾌ");
        m_pConnection.reset();
    }
    return Disconnect();
}

bool CFtp::IsLoggedOn() const {
    return m_pConnection != nullptr;
}

int CFtp::Log(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    if (!m_pOutput)
        return 0;
    // Makes room first: with a limit of 100 and 100 lines present, one is removed and 99 stay. The
    // test for more than 0 lines ends the loop when the limit is zero or negative.
    while (m_pOutput->LineCount() > 0 && m_pOutput->LineCount() >= m_nMaxLogLines)
        m_pOutput->RemoveFirstLine();
    std::string text;
    text.append(a).append(b).append(c).append(d);
    std::string line;
    while (!text.empty()) {
        TakeToken(text, line, '\n');
        // Escaped only after the split, so that line feeds still separate lines.
        if (!line.empty())
            m_pOutput->AppendLine(EscapeControls(line));
    }
    return 1;
}

void CFtp::SetOutput(SessionOutput* output, std::int32_t maxLogLines) {
    m_pOutput = output;
    m_nMaxLogLines = maxLogLines;
}

void CFtp::DetectSeparator(const std::string& hostPath) {
    // Only ever switches to the backslash; SetDefaults brings the slash back.
    if (hostPath.find('\\') != std::string::npos)
        m_chSeparator = '\\';
}

void CFtp::ReportInternetError(const FtpResult& failure) {
    const std::string text = failure.text.empty() ? FallbackErrorText(failure.code) : failure.text;
    Log(FormatError("ERR(%d)>%s", failure.code, text));
}

void CFtp::ShowProgress() {
    if (!m_pOutput)
        return;
    // The cast drops the fraction, so 99.9 shows as 99 and 100 appears only when it is reached.
    m_pOutput->SetProgress(static_cast<int>(m_dPercent));
    m_pOutput->SetRateText(RateText(m_nRate));
}

void CFtp::ShowCaption() {
    if (m_pOutput)
        m_pOutput->SetCaption(m_strCaption);
    ShowProgress();
}

FtpResult CFtp::FailureOf(const HostConnection& connection) {
    std::string text = connection.ErrorText();
    const std::string& reply = connection.LastReply();
    // A refusal the library reports as a time-out or a dropped session ("421 Too many
    // connections", "452 Insufficient storage") still has the server's words as its reason.
    if (text.empty() && !reply.empty() && (reply[0] == '4' || reply[0] == '5'))
        text = reply;
    return InternetFailure(connection.ErrorCode(), std::move(text), connection.NotFound());
}

std::string CFtp::FormatError(const char* format, int code, const std::string& text) {
    // The first call only measures: "ERR(%d)>%s" with 12 and "x" gives 9. The second is allowed 10
    // bytes, the last being the terminator. A format error gives an empty line. `format` must take
    // an int, then a string.
    const int size = std::snprintf(nullptr, 0, format, code, text.c_str());
    std::string line(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(line.data(), line.size() + 1, format, code, text.c_str());
    return line;
}

int CFtp::Ping(bool& dataIntact, std::uint32_t& roundTripMs, std::string& address) const {
    // The leading :: picks the free function; without it the name would find this member.
    return ::Ping(HostAddressOf(m_connection.host), dataIntact, roundTripMs, address);
}
