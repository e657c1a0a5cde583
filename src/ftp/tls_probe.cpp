#include "ftp/tls_probe.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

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

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    return poll(&p, 1, MillisecondsLeft(deadline)) == 1 && (p.revents & events);
}

int ConnectTo(const std::string& address, std::uint16_t port, Clock::time_point deadline) {
    std::string host = address;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int connected = -1;
    for (addrinfo* a = found; a && connected < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        int error = 0;
        socklen_t size = sizeof error;
        const bool ok = (connect(fd, a->ai_addr, a->ai_addrlen) == 0 ||
                         (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline) &&
                          getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0));
        if (ok)
            connected = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    return connected;
}

// The code of the next final reply ("220 ..."), skipping the lines of a multi-line one; 0 when
// none came in time.
int ReadReplyCode(int fd, Clock::time_point deadline) {
    std::string line;
    while (WaitFor(fd, POLLIN, deadline)) {
        char c;
        if (read(fd, &c, 1) != 1)
            return 0;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.size() >= 4 && line[3] == ' ' && std::isdigit(static_cast<unsigned char>(line[0])))
            return std::stoi(line.substr(0, 3));
        line.clear();
    }
    return 0;
}

} // namespace

TlsOffer ProbeExplicitTls(const std::string& address, std::uint16_t port, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Socket socket(ConnectTo(address, port, deadline));
    if (socket.Fd() < 0 || ReadReplyCode(socket.Fd(), deadline) != 220)
        return TlsOffer::Unreachable;
    static const char command[] = "AUTH TLS\r\n";
    if (send(socket.Fd(), command, sizeof command - 1, MSG_NOSIGNAL) != sizeof command - 1)
        return TlsOffer::Unreachable;
    const int code = ReadReplyCode(socket.Fd(), deadline);
    if (code == 0)
        return TlsOffer::Unreachable;
    return code == 234 ? TlsOffer::Offered : TlsOffer::Refused;
}
