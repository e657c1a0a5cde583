/*
 * Finds out whether an FTP server accepts AUTH TLS, using a throwaway connection. ProbeExplicitTls
 * reads the greeting, sends the command and maps the reply code to a TlsOffer; one deadline covers
 * all steps.
 */
#include "ftp/tls_probe.h"

#include "ftp/tcp_connect.h"

#include <cctype>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Owns the descriptor, and accepts the -1 of a failed connect. Copying is disabled because two
// owners would close it twice.
class Socket {
  public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return m_fd; }

  private:
    int m_fd;
};

// The code of the next final reply ("220 ..."), skipping the lines of a multi-line one; 0 when
// none came in time.
int ReadReplyCode(int fd, Clock::time_point deadline) {
    std::string line;
    while (WaitForSocket(fd, POLLIN, deadline)) {
        char c;
        if (read(fd, &c, 1) != 1)
            return 0;
        if (c != '\n') {
            line += c;
            continue;
        }
        // "220-Welcome" has no blank at index 3 and is skipped; "220 Ready" ends the reply and
        // yields 220.
        if (line.size() >= 4 && line[3] == ' ' && std::isdigit(static_cast<unsigned char>(line[0])))
            return std::stoi(line.substr(0, 3));
        line.clear();
    }
    return 0;
}

} // namespace

TlsOffer ProbeExplicitTls(const std::string& address, std::uint16_t port, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Socket socket(ConnectTcp(address, port, deadline));
    if (socket.Fd() < 0 || ReadReplyCode(socket.Fd(), deadline) != 220)
        return TlsOffer::Unreachable;
    static const char command[] = "AUTH TLS\r\n";
    // MSG_NOSIGNAL turns a closed connection into an error instead of SIGPIPE. The - 1 leaves out
    // the terminating NUL.
    if (send(socket.Fd(), command, sizeof command - 1, MSG_NOSIGNAL) != sizeof command - 1)
        return TlsOffer::Unreachable;
    const int code = ReadReplyCode(socket.Fd(), deadline);
    if (code == 0)
        return TlsOffer::Unreachable;
    return code == 234 ? TlsOffer::Offered : TlsOffer::Refused;
}
