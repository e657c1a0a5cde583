/*
 * Sends one ICMP echo and waits for what comes back. Ping resolves the host, opens a socket, sends
 * the request and leaves the waiting to AwaitReply. The kind of socket decides how received
 * packets must be read, so its form travels in the EchoRequest together with the id, the sequence
 * and the time of sending. The caller's output arguments are written only when a reply matched.
 */
#include "ftp/ping.h"

#include "ftp/ping_net.h"
#include "ftp/ping_packet.h"

#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::steady_clock;

// The unprivileged ICMP datagram socket where the system allows it (net.ipv4.ping_group_range),
// else a raw socket (root or CAP_NET_RAW).
ScopedSocket OpenIcmpSocket(EchoPacketForm& form) {
    const int datagram = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (datagram >= 0) {
        // The kernel puts its own id into requests on this socket, so comparing replies with ours
        // would reject them.
        form = {false, false};
        return ScopedSocket(datagram);
    }
    form = {true, true};
    return ScopedSocket(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
}

std::uint16_t NextSequence() {
    // Shared by all pings of the process, so a late reply to an earlier ping does not match the
    // current one. The first number is 1, and 65535 is followed by 0.
    static std::atomic<std::uint16_t> sequence{0};
    return ++sequence;
}

struct EchoRequest {
    EchoPacketForm form;
    std::uint16_t id;
    std::uint16_t sequence;
    steady_clock::time_point sent;
};

int AwaitReply(int fd, const EchoRequest& request, bool& dataIntact, std::uint32_t& roundTripMs,
               std::string& address) {
    // One deadline for the whole wait, counted from the sending: unrelated packets do not extend
    // it.
    const auto deadline = request.sent + std::chrono::milliseconds(kPingTimeoutMs);
    std::vector<char> buffer(65536);
    while (WaitReadable(fd, deadline)) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // A socket reported readable may still have nothing to deliver. Without MSG_DONTWAIT the
        // call could then block past the deadline; with it, EAGAIN leads back to the timed wait.
        const ssize_t got = recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return 0;
        bool intact = false;
        const EchoMatch match =
            CheckEchoPacket(std::string_view(buffer.data(), static_cast<std::size_t>(got)),
                            request.form, request.id, request.sequence, intact);
        if (match == EchoMatch::Error)
            return 0;
        // An unrelated packet falls through to the next wait.
        if (match == EchoMatch::Reply) {
            const auto elapsed = steady_clock::now() - request.sent;
            roundTripMs = static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
            address = DottedAddress(from.sin_addr.s_addr);
            dataIntact = intact;
            return 1;
        }
    }
    return 0;
}

} // namespace

int Ping(const std::string& host, bool& dataIntact, std::uint32_t& roundTripMs,
         std::string& address) {
    std::uint32_t target = 0;
    if (!ResolveIPv4(host, target))
        return 0;
    EchoRequest request{};
    const ScopedSocket icmp = OpenIcmpSocket(request.form);
    if (!icmp.IsOpen())
        return 0;
    // Only the low 16 bits fit the field: process 70000 sends id 4464.
    request.id = static_cast<std::uint16_t>(getpid());
    request.sequence = NextSequence();
    const std::string packet = BuildEchoRequest(request.id, request.sequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = target;
    // Taken before sendto, so that the round trip includes the sending and a fast reply cannot
    // precede its start.
    request.sent = steady_clock::now();
    if (sendto(icmp.Get(), packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(packet.size()))
        return 0;
    return AwaitReply(icmp.Get(), request, dataIntact, roundTripMs, address);
}
