/*
 * Plays the server side of an SNTP exchange on loopback, so that a query can be tested with known
 * times and known faults. The constructor binds two UDP sockets, learns the port of the first and
 * starts a thread. That thread waits for one datagram, keeps a copy and sends the planned replies
 * to its sender. The request text is shared with the test under a mutex, the stop flag and the
 * count as atomics. The destructor stops and joins the thread before it closes the sockets.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// What the loopback time server sends back to the first request it gets.
struct SntpReplyPlan {
    double t2 = 0, t3 = 0; // seconds since 1970
    // Slept just before this reply, so the delays of successive plans add up.
    int delayMs = 0;
    bool fromOtherPort = false;
    // The finished packet is cut or padded with zeros to this size.
    std::size_t size = 48;
    bool echoTransmit = true;   // copy the request's transmit time into the originate field
    unsigned char first = 0x0C; // leap 0, version 1, mode 4 (server)
    unsigned char stratum = 2;
};

// A one-shot SNTP responder on 127.0.0.1 at a free port: it waits for one request and sends
// each planned reply in turn. Its packets are written here byte by byte, independently of the
// program's own packet code.
class SntpResponder {
  public:
    explicit SntpResponder(std::vector<SntpReplyPlan> plans)
        : m_plans(std::move(plans)), m_server(BoundSocket()), m_other(BoundSocket()) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(m_server, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // Started last, once the port is known. The socket is already bound, so a request sent
        // before the thread runs waits in its queue.
        m_thread = std::thread([this] { Serve(); });
    }
    // The thread uses both sockets, so it is joined before they close. The flag is only looked at
    // while waiting for the request; once replies have begun, the join lasts until all delays have
    // passed.
    ~SntpResponder() {
        m_stop = true;
        m_thread.join();
        close(m_server);
        close(m_other);
    }

    std::uint16_t Port() const { return m_port; }
    int Requests() const { return m_requests; }
    std::string Request() const {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

  private:
    // The port stays 0, so the system picks a free one; the two sockets therefore differ in port
    // but not in address.
    static int BoundSocket() {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }

    // Writes seconds and fraction as two big-endian 32-bit numbers. For 110.002 these are 110 +
    // 2208988800 = 2208988910 and 0.002 * 2^32, rounded to 8589935. The input -2208988800.0 gives
    // eight zero bytes.
    static void PutStamp(std::string& packet, std::size_t at, double seconds) {
        const double whole = std::floor(seconds);
        const auto ntpSeconds = static_cast<std::uint32_t>(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(whole) + 2208988800LL));
        const auto fraction =
            static_cast<std::uint32_t>(std::llround((seconds - whole) * 4294967296.0));
        for (int i = 0; i < 4; ++i) {
            packet[at + i] = static_cast<char>(ntpSeconds >> (24 - 8 * i));
            packet[at + 4 + i] = static_cast<char>(fraction >> (24 - 8 * i));
        }
    }

    void Serve() {
        // Ends the thread after five seconds if no request comes; polling in steps of 20 ms lets
        // it notice the stop flag soon.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        char buffer[512];
        sockaddr_in client{};
        socklen_t clientSize = sizeof client;
        ssize_t got = -1;
        while (!m_stop && got < 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{m_server, POLLIN, 0};
            if (poll(&entry, 1, 20) > 0)
                got = recvfrom(m_server, buffer, sizeof buffer, 0,
                               reinterpret_cast<sockaddr*>(&client), &clientSize);
        }
        if (got < 0)
            return;
        const std::string request(buffer, static_cast<std::size_t>(got));
        {
            std::lock_guard lock(m_mutex);
            m_request = request;
        }
        // Set after the text is stored and before the first reply, so a test that has received an
        // answer finds both.
        m_requests = 1;
        for (const SntpReplyPlan& plan : m_plans) {
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.delayMs));
            std::string reply(48, '\0');
            reply[0] = static_cast<char>(plan.first);
            reply[1] = static_cast<char>(plan.stratum);
            // The client's transmit time at bytes 40 to 47 goes back at 24 to 31. A shorter
            // request leaves zeros there.
            if (plan.echoTransmit && request.size() >= 48)
                reply.replace(24, 8, request, 40, 8);
            PutStamp(reply, 32, plan.t2);
            PutStamp(reply, 40, plan.t3);
            // Resized only after the stamps are in, since they are written up to byte 47.
            reply.resize(plan.size, '\0');
            sendto(plan.fromOtherPort ? m_other : m_server, reply.data(), reply.size(), 0,
                   reinterpret_cast<sockaddr*>(&client), clientSize);
        }
    }

    std::vector<SntpReplyPlan> m_plans;
    int m_server, m_other;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::string m_request;
    std::thread m_thread;
};
