#include "ftp/ftp_connection.h"

#include "ftp/ftp_error.h"
#include "ftp/host_names.h"
#include "ftp/tls_verifier.h"
#include "ftp/transfer_progress.h"
#include "platform/text_utils.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <curl/curl.h>
#include <poll.h>
#include <thread>
#include <utility>

namespace {

// libcurl wants its global state set up once, before the first handle.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

CURL* NewHandle() {
    static CurlGlobal global;
    return curl_easy_init();
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Each command marked "*": a refused one is answered, not a reason to drop the connection.
// False when libcurl could not take one more.
bool AppendAnswered(Slist& list, const std::vector<std::string>& commands) {
    for (const std::string& command : commands) {
        curl_slist* longer = curl_slist_append(list.get(), ("*" + command).c_str());
        if (!longer)
            return false;
        (void)list.release();
        list.reset(longer);
    }
    return true;
}

bool IsFinalReply(const std::string& line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2])) &&
           (line.size() == 3 || line[3] == ' ');
}

// A command that takes the session to another folder, or to a new logon.
bool MovesTheSession(const std::string& command) {
    const std::string verb = AsciiUpper(command.substr(0, command.find(' ')));
    return verb == "CWD" || verb == "CDUP" || verb == "XCWD" || verb == "XCUP" || verb == "USER" ||
           verb == "REIN";
}

// Blocks handed to and taken from the transfer callbacks.
constexpr long kTransferBuffer = static_cast<long>(kTransferBlock);

long Seconds(long milliseconds) {
    return milliseconds <= 0 ? 0 : (milliseconds + 999) / 1000;
}

// The bypass list as libcurl reads it: names split by ";", ",", blanks or line ends (the site
// sheet edits one a line), "*.example.com" written ".example.com".
std::string NoProxyList(const std::string& bypass) {
    std::string list;
    for (std::size_t start = 0; start < bypass.size();) {
        std::size_t end = bypass.find_first_of("; ,\t\r\n", start);
        if (end == std::string::npos)
            end = bypass.size();
        std::string name = bypass.substr(start, end - start);
        start = end + 1;
        if (name.rfind("*.", 0) == 0)
            name.erase(0, 1);
        if (!name.empty())
            list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

} // namespace

// The callbacks of one request, reached through the handle's user pointers.
class FtpConnection::Request {
  public:
    FtpConnection* connection = nullptr;
    const DataSink* sink = nullptr;
    const DataSource* source = nullptr;
    const std::function<bool()>* onOpened = nullptr;
    bool opened = false;
    bool stoppedByCaller = false;
    // Where the server stood before the request; a listing in place must not leave it.
    std::string serverDir;
    bool inPlace = false;
    bool misplaced = false;
    HostConnection::Placement* placement = nullptr;
    // What the first 213 reply (SIZE's) told.
    std::int64_t sizeTold = -1;
    // Stopped before the rename: the upload itself went well.
    bool heldBack = false;

    bool Open() {
        if (opened || !onOpened)
            return true;
        opened = true;
        if (!(*onOpened)()) {
            stoppedByCaller = true;
            return false;
        }
        return true;
    }

    // At each final reply of an upload: the rename goes out only once the size was approved.
    // The request stops at a SIZE reply not approved and, should that reply be no 213, at
    // RNFR's 350, before RNTO could go.
    bool MayGoOn(const std::string& reply) {
        const bool sizeReply = reply.rfind("213 ", 0) == 0 && sizeTold < 0;
        if (sizeReply)
            sizeTold = SizeOfReply(reply);
        if (!placement)
            return true;
        if (placement->approved) {
            placement->replies.push_back(reply);
            return true;
        }
        if (sizeReply)
            placement->approved = placement->allowed(sizeTold);
        heldBack = (sizeReply || reply.rfind("350", 0) == 0) && !placement->approved;
        stoppedByCaller = stoppedByCaller || heldBack;
        return !heldBack;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        // The reply to a command that moved the session: stopped before the listing goes out.
        if (request->misplaced)
            return 0;
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        request->connection->OnHeaderLine(line);
        if (IsFinalReply(line) && !request->MayGoOn(line))
            return 0;
        const bool dataStarts = line.rfind("150", 0) == 0 || line.rfind("125", 0) == 0;
        if (dataStarts && !request->Open())
            return 0;
        return size * count;
    }

    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
        if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
            return 0;
        auto* request = static_cast<Request*>(user);
        auto& exchanges = request->connection->m_exchanges;
        std::string line;
        for (std::size_t i = 0; i <= size; ++i) {
            if (i < size && data[i] != '\r' && data[i] != '\n') {
                line += data[i];
                continue;
            }
            if (type == CURLINFO_HEADER_OUT && !line.empty()) {
                request->misplaced =
                    request->misplaced || (request->inPlace && MovesTheSession(line));
                exchanges.emplace_back(line, std::string());
            } else if (type == CURLINFO_HEADER_IN && IsFinalReply(line) && !exchanges.empty() &&
                       exchanges.back().second.empty())
                exchanges.back().second = line;
            line.clear();
        }
        return 0;
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        if (!request->Open() || !(*request->sink)(data, size * count)) {
            request->stoppedByCaller = true;
            return 0;
        }
        return size * count;
    }

    static size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        const std::size_t got = (*request->source)(buffer, size * count);
        if (got == kAbort) {
            request->stoppedByCaller = true;
            return CURL_READFUNC_ABORT;
        }
        return got;
    }
};

std::int64_t SizeOfReply(const std::string& reply) {
    if (reply.rfind("213 ", 0) != 0)
        return -1;
    const char* digits = reply.c_str() + 4;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(digits, &end, 10);
    return errno == 0 && end != digits && value >= 0 ? value : -1;
}

ProxyChoice ProxyFor(const FtpConnectionSettings& settings) {
    ProxyChoice choice;
    if (settings.site.accessType == 0) {
        choice.fromEnvironment = true;
    } else if (settings.site.accessType == 2) {
        choice.url =
            "http://" + settings.site.proxyHost + ":" + std::to_string(settings.site.proxyPort);
        choice.bypass = NoProxyList(settings.site.proxyBypass);
    }
    return choice;
}

void FtpConnection::CurlDeleter::operator()(void* handle) const {
    curl_easy_cleanup(static_cast<CURL*>(handle));
}

FtpConnection::FtpConnection(const FtpConnectionSettings& settings)
    : m_settings(settings), m_curl(NewHandle()) {
    if (UsesTls(settings.transport))
        m_tls = std::make_unique<TlsVerifier>(settings.address, settings.site.port,
                                              settings.trustedFingerprint);
}

FtpConnection::~FtpConnection() = default;

std::string FtpConnection::BaseUrl() const {
    std::string host = m_settings.address;
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    const char* scheme = m_settings.transport == Transport::ImplicitTls ? "ftps://" : "ftp://";
    // libcurl reads ~/.netrc only for a user it finds in the URL, not for CURLOPT_USERNAME.
    std::string user;
    if (m_settings.netrc && !m_settings.site.user.empty()) {
        char* escaped =
            curl_easy_escape(static_cast<CURL*>(m_curl.get()), m_settings.site.user.data(),
                             static_cast<int>(m_settings.site.user.size()));
        user = std::string(escaped ? escaped : "") + "@";
        curl_free(escaped);
    }
    return scheme + user + host + ":" + std::to_string(m_settings.site.port) + "/";
}

std::string FtpConnection::Url(const std::string& path) const {
    return BaseUrl() + UrlPathOf(path);
}

void FtpConnection::ApplySettings() {
    CURL* curl = static_cast<CURL*>(m_curl.get());
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (m_settings.netrc) {
        curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    } else {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.site.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.site.password.c_str());
    }
    ApplyTls();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    // libcurl caches each passive data address under its own port, for a minute, and walks the
    // whole cache at every lookup: 20,000 files on one connection spent a quarter of the run
    // there. No entry would ever be found again; the control connection stays connected.
    curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kTransferBuffer);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kTransferBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.site.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     Seconds(m_settings.site.controlTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(m_settings.site.dataTimeoutMs));
    if (m_settings.site.dataTimeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, Seconds(m_settings.site.dataTimeoutMs));
    }
    // libcurl 7.88 cannot open an active data connection under TLS (it fails to read the
    // control connection's address, or hangs after the 150 reply): TLS sessions go passive.
    if (m_settings.site.passive == 0 && !m_tls)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // A proxy from the environment tunnels too: FTP over plain HTTP would put the password in
    // the request URL and cannot send our commands.
    curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    const ProxyChoice proxy = ProxyFor(m_settings);
    if (!proxy.fromEnvironment) {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.url.c_str());
        // Also when empty: only the site's list may bypass its proxy, not no_proxy.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, proxy.bypass.c_str());
    }
    // Full paths in the commands themselves: libcurl's own CWDs ("CWD /", then the folder, before
    // each new kind of request) would cost two round trips per request.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
}

void FtpConnection::ApplyTls() {
    CURL* curl = static_cast<CURL*>(m_curl.get());
    const bool implicit = m_settings.transport == Transport::ImplicitTls;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, implicit ? "ftps" : "ftp");
    if (!m_tls)
        return;
    // Never in clear: a server that refuses AUTH TLS is refused, not used without it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    // Servers that demand the control connection's session on every data connection
    // (vsftpd's require_ssl_reuse) refuse libcurl's TLS 1.3 data connections from the second
    // one on: TLS 1.3 hands each connection a ticket of its own.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                     static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                         static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
    m_tls->Install(curl);
}

const PeerIdentity* FtpConnection::RefusedPeer() const {
    if (!m_tls || m_errorCode != kFtpUntrustedCertificate || m_tls->Refused().problem.empty())
        return nullptr;
    return &m_tls->Refused();
}

void FtpConnection::OnHeaderLine(const std::string& line) {
    m_headerLines.push_back(line);
    if (IsFinalReply(line))
        m_lastReply = line;
}

bool FtpConnection::Perform(const std::string& url) {
    CURL* curl = static_cast<CURL*>(m_curl.get());
    m_errorCode = 0;
    m_errorBuffer[0] = '\0';
    m_busy = true;
    m_headerLines.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    const auto result = static_cast<CURLcode>(m_multi.Perform(curl, m_settings.interrupted));
    m_curlResult = result;
    m_busy = false;
    if (result != CURLE_OK)
        m_errorCode = FtpErrorCodeFor(result);
    return result == CURLE_OK;
}

std::string FtpConnection::ErrorText() const {
    if (m_errorCode == kFtpServerRefused)
        return m_lastReply;
    if (const PeerIdentity* peer = RefusedPeer())
        return "ｻｰﾊﾞ証明書を検証できません: " + peer->problem;
    if (m_curlResult == CURLE_USE_SSL_FAILED)
        return "ｻｰﾊﾞがTLSでの接続(AUTH TLS)を受け付けません: " + m_lastReply;
    if (!FallbackErrorText(m_errorCode).empty())
        return {};
    return m_errorBuffer;
}

// libcurl's own reading of a RETR, SIZE or listing answered 550.
bool FtpConnection::NotFound() const {
    return m_errorCode == kFtpServerRefused && m_curlResult == CURLE_REMOTE_FILE_NOT_FOUND;
}

int FtpConnection::LastReplyCode() const {
    return IsFinalReply(m_lastReply) ? std::stoi(m_lastReply.substr(0, 3)) : 0;
}

bool FtpConnection::Open() {
    for (int attempt = 0;; ++attempt) {
        if (Greet())
            break;
        const bool mayRetry =
            m_errorCode == kFtpCannotConnect || (m_errorCode == kFtpTimeout && m_lastReply.empty());
        if (!mayRetry || attempt >= m_settings.site.connectRetries)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_settings.site.connectBackoffMs));
    }
    char* entry = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(m_curl.get()), CURLINFO_FTP_ENTRY_PATH, &entry);
    m_entryPath = entry ? entry : "/";
    return true;
}

bool FtpConnection::Greet() {
    m_greeting = true;
    std::vector<std::string> replies;
    bool greeted = Commands({"FEAT"}, replies);
    if (greeted) {
        for (const std::string& line : m_headerLines) {
            const std::string feature = AsciiUpper(Trim(line));
            m_utf8 = m_utf8 || feature == "UTF8";
            m_mlsd = m_mlsd || feature.rfind("MLST", 0) == 0;
        }
        greeted = !m_utf8 || Commands({"OPTS UTF8 ON"}, replies);
    }
    m_greeting = false;
    return greeted;
}

bool FtpConnection::ControlConnectionAlive() const {
    curl_socket_t control = CURL_SOCKET_BAD;
    curl_easy_getinfo(static_cast<CURL*>(m_curl.get()), CURLINFO_ACTIVESOCKET, &control);
    if (control == CURL_SOCKET_BAD)
        return false;
    // Between requests the server has nothing to say: readable means closed (or a goodbye).
    pollfd idle{control, POLLIN, 0};
    return poll(&idle, 1, 0) == 0;
}

// libcurl logs in again by itself when the control connection is gone (a stopped download
// closes it, a server may drop it); the new connection gets the greeting of the first one.
// When none can be made, the connection is lost.
bool FtpConnection::StillGreeted() {
    if (ControlConnectionAlive() || Greet())
        return true;
    m_errorCode = kFtpConnectionDropped;
    return false;
}

bool FtpConnection::Commands(const std::vector<std::string>& commands,
                             std::vector<std::string>& replies) {
    Slist quote;
    if (!AppendAnswered(quote, commands)) {
        m_errorCode = kFtpInternalError;
        return false;
    }
    Request request;
    CURL* curl = Prepare(request);
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_QUOTE, quote.get());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // Also to pair each command with its own reply: curl may send commands of its own before
    // and after ours.
    Capture(request);
    if (!Perform(BaseUrl()))
        return false;
    FollowServerDir(request.serverDir);
    // Each command's reply is the first final reply after it went out.
    replies.clear();
    std::size_t next = 0;
    for (const std::string& command : commands) {
        while (next < m_exchanges.size() && m_exchanges[next].first != command)
            ++next;
        if (next == m_exchanges.size())
            break;
        replies.push_back(m_exchanges[next++].second);
    }
    return true;
}

// The exchange of commands and replies of the request.
void FtpConnection::Capture(Request& request) {
    CURL* curl = static_cast<CURL*>(m_curl.get());
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Request::OnDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &request);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    m_exchanges.clear();
}

// Where the server stands after the exchanges of a request that began in `dir`: a CWD to a
// full path that was taken tells; a new logon or any other change of folder leaves it unknown.
void FtpConnection::FollowServerDir(std::string dir) {
    for (const auto& [command, reply] : m_exchanges) {
        if (command.rfind("CWD /", 0) == 0)
            dir = reply.rfind('2', 0) == 0 ? command.substr(4) : std::string();
        else if (MovesTheSession(command) || reply.rfind("421", 0) == 0)
            dir.clear();
    }
    m_serverDir = dir;
}

CURL* FtpConnection::Prepare(Request& request) {
    CURL* curl = static_cast<CURL*>(m_curl.get());
    if (m_busy || !curl) {
        // Options must not change under a running transfer (a callback calling back in).
        m_errorCode = m_busy ? kFtpRequestRunning : kFtpInternalError;
        return nullptr;
    }
    if (!m_greeting && !StillGreeted())
        return nullptr;
    ApplySettings();
    request.connection = this;
    // Every request forgets where the server stands unless it shows it.
    request.serverDir = std::exchange(m_serverDir, std::string());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Request::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request);
    if (request.sink) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Request::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    }
    if (request.source) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Request::OnRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &request);
    }
    return curl;
}

bool FtpConnection::Query(const std::string& command, std::vector<std::string>& lines) {
    std::vector<std::string> replies;
    if (!Commands({command}, replies))
        return false;
    lines.clear();
    for (const std::string& line : m_headerLines)
        if (!line.empty() && line[0] == ' ')
            lines.push_back(line);
    if (!replies.empty())
        m_lastReply = replies.back();
    return true;
}

// A session that a CWD just took into the folder lists it from where it stands, without the CWD
// of libcurl's own and the one back that it costs; should libcurl move the session all the
// same, the listing is stopped before it starts and asked for from inside.
bool FtpConnection::List(const std::string& path, const std::string& command, bool fromInside,
                         const DataSink& sink) {
    const ListWay way = fromInside ? ListWay::InPlace : ListWay::ByArgument;
    bool misplaced = false;
    const bool listed = ListRequest(path, command, way, sink, misplaced);
    if (listed || !misplaced)
        return listed;
    return ListRequest(path, command, ListWay::Inside, sink, misplaced);
}

bool FtpConnection::ListRequest(const std::string& path, const std::string& command, ListWay way,
                                const DataSink& sink, bool& misplaced) {
    Request request;
    request.sink = &sink;
    CURL* curl = Prepare(request);
    if (!curl)
        return false;
    // Only where the session stands after Prepare, which may have logged on anew.
    request.inPlace = way == ListWay::InPlace && request.serverDir == path;
    if (way == ListWay::InPlace && !request.inPlace)
        way = ListWay::Inside;
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command.c_str());
    if (way == ListWay::Inside)
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    if (request.inPlace)
        Capture(request);
    std::string url = request.inPlace ? BaseUrl() : Url(path);
    if (url.back() != '/')
        url += '/';
    bool listed = Finish(request, Perform(url));
    // libcurl ends a listing answered 450 as one that found no files, whatever the reply says:
    // the reply is read here as a refusal, as a 550 is, so that a missing folder is no empty one.
    const bool refused450 = listed && LastReplyCode() == 450;
    if (refused450) {
        m_errorCode = kFtpServerRefused;
        listed = false;
    }
    m_listingRefused = refused450 || m_curlResult == CURLE_FTP_COULDNT_RETR_FILE;
    misplaced = request.misplaced;
    if (listed && request.inPlace)
        m_serverDir = request.serverDir;
    return listed;
}

bool FtpConnection::Download(const std::string& path, bool ascii, bool sizeKnown,
                             const std::function<bool()>& onOpened, const DataSink& sink) {
    Request request;
    request.sink = &sink;
    request.onOpened = &onOpened;
    CURL* curl = Prepare(request);
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    // Also keeps libcurl from sending SIZE before RETR, a round trip per file.
    curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, sizeKnown ? 1L : 0L);
    return Finish(request, Perform(Url(path)));
}

bool FtpConnection::Upload(const std::string& path, bool ascii, bool askSize,
                           const DataSource& source, Placement* placement) {
    Request request;
    request.source = &source;
    CURL* curl = Prepare(request);
    if (!curl)
        return false;
    m_sizeAfterUpload = -1;
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    // After a good transfer only; answered: a host without SIZE still has the file, and a
    // refused rename is the caller's to mend.
    Slist after;
    std::vector<std::string> commands;
    if (askSize)
        commands.push_back("SIZE " + path);
    if (askSize && placement)
        commands.insert(commands.end(), {"RNFR " + path, "RNTO " + placement->to});
    if (!AppendAnswered(after, commands)) {
        m_errorCode = kFtpInternalError;
        return false;
    }
    if (after)
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, after.get());
    request.placement = askSize ? placement : nullptr;
    const bool performed = Finish(request, Perform(Url(path)));
    const bool sent = performed || request.heldBack;
    if (sent && askSize)
        m_sizeAfterUpload = request.sizeTold;
    return sent;
}

bool FtpConnection::Finish(const Request& request, bool performed) {
    if (!performed && request.stoppedByCaller)
        m_errorCode = 0;
    return performed;
}
