/*
 * Measures the PC clock against a time server with one UDP exchange. The request's transmit stamp
 * is kept in an Exchange together with the server's address, and each datagram that arrives is
 * compared with both until one fits or the time is up. The sample is written only after that, so a
 * failed query leaves the caller's values alone.
 */
#include "clock/sntp_query.h"

#include "clock/sntp_packet.h"
#include "ftp/ping_net.h"
#include "platform/system_clock.h"

#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

struct Exchange {
    sockaddr_in server;
    NtpTimestamp sent;
};

// ParseSntpAnswer has to run before `usable` and `originate` are read, because it fills them. The
// originate test also drops a late reply to an earlier request, whose stamp differs.
bool IsTheAnswer(const Exchange& exchange, const sockaddr_in& from, std::string_view datagram,
                 SntpAnswer& answer) {
    return from.sin_family == AF_INET && from.sin_addr.s_addr == exchange.server.sin_addr.s_addr &&
           from.sin_port == exchange.server.sin_port && ParseSntpAnswer(datagram, answer) &&
           answer.usable && answer.originate.seconds == exchange.sent.seconds &&
           answer.originate.fraction == exchange.sent.fraction;
}

bool AwaitAnswer(int fd, const Exchange& exchange, SntpAnswer& answer) {
    // One fixed deadline covers the whole wait, so ignored datagrams do not extend it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSntpAnswerWindowMs);
    // Larger than an answer, so that a longer datagram is not cut to 48 bytes and taken for one.
    char buffer[512];
    while (WaitReadable(fd, deadline)) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        // A socket reported readable may turn out to have nothing to read; MSG_DONTWAIT then gives
        // EAGAIN instead of blocking past the deadline.
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return false;
        if (IsTheAnswer(exchange, from, std::string_view(buffer, static_cast<std::size_t>(got)),
                        answer))
            return true;
    }
    return false;
}

} // namespace

bool QuerySntp(const std::string& server, std::uint16_t port, const SystemClock& clock,
               SntpSample& sample) {
    Exchange exchange{};
    exchange.server.sin_family = AF_INET;
    exchange.server.sin_port = htons(port);
    if (!ResolveIPv4(server, exchange.server.sin_addr.s_addr))
        return false;
    const ScopedSocket udp(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!udp.IsOpen())
        return false;
    exchange.sent = NtpFromMicros(clock.NowMicros());
    const std::string request = BuildSntpRequest(exchange.sent);
    if (sendto(udp.Get(), request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&exchange.server),
               sizeof exchange.server) != static_cast<ssize_t>(request.size()))
        return false;
    SntpAnswer answer;
    if (!AwaitAnswer(udp.Get(), exchange, answer))
        return false;
    // T4 is read before the conversions, so their run time does not count as network delay.
    sample.t4 = clock.NowMicros();
    sample.t1 = MicrosFromNtp(answer.originate);
    sample.t2 = MicrosFromNtp(answer.receive);
    sample.t3 = MicrosFromNtp(answer.transmit);
    return true;
}
