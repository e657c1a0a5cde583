/*
 * Opens TCP connections under a deadline. ConnectTcp resolves the name and tries the addresses in
 * turn with non-blocking sockets, using WaitForSocket to wait for each attempt; all attempts share
 * the one deadline.
 */
#include "ftp/tcp_connect.h"

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

// Clamped at 0 because poll takes a negative time-out as "wait for ever".
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

// An error or hang-up reported without a requested event gives false, as does a time-out.
bool WaitForSocket(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    return poll(&p, 1, MillisecondsLeft(deadline)) == 1 && (p.revents & events);
}

int ConnectTcp(const std::string& address, std::uint16_t port, Clock::time_point deadline) {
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
        // A non-blocking connect normally reports EINPROGRESS. The socket turns writable when the
        // attempt ends, whether it worked or not, so SO_ERROR decides.
        int error = 0;
        socklen_t size = sizeof error;
        const bool ok = (connect(fd, a->ai_addr, a->ai_addrlen) == 0 ||
                         (errno == EINPROGRESS && WaitForSocket(fd, POLLOUT, deadline) &&
                          getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0));
        if (ok)
            connected = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    return connected;
}
