/*
 * Finds IPv4 addresses and waits on sockets under a deadline. Addresses stay in network byte order
 * throughout, so their bytes in memory already stand in the order in which they are printed.
 */
#include "ftp/ping_net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

bool ResolveIPv4(const std::string& host, std::uint32_t& address) {
    in_addr dotted{};
    if (!host.empty() && inet_aton(host.c_str(), &dotted) != 0) {
        address = dotted.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        errno = EINVAL;
        return false;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

std::string DottedAddress(std::uint32_t address) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

ScopedSocket::~ScopedSocket() {
    if (m_fd >= 0)
        close(m_fd);
}

bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    for (;;) {
        // Rounded up, so 0.4 ms left still waits 1 ms instead of counting as expired. Computed
        // anew in each round, so a wait interrupted by a signal does not start over with the full
        // time.
        const auto left = ceil<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}
