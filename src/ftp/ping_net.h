#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The small network helpers that the ICMP echo and the SNTP query share.

// Where a ping or a time query goes: `host` read as a dotted IPv4 address first (no lookup
// then), else the first IPv4 address its name resolves to. `address` is in network byte order.
// False, with errno EINVAL, for an empty or unresolvable name.
bool ResolveIPv4(const std::string& host, std::uint32_t& address);

// "%d.%d.%d.%d" of an address in network byte order.
std::string DottedAddress(std::uint32_t address);

// A socket descriptor closed with its owner.
class ScopedSocket {
  public:
    explicit ScopedSocket(int fd = -1) : m_fd(fd) {}
    ~ScopedSocket();
    ScopedSocket(const ScopedSocket&) = delete;
    ScopedSocket& operator=(const ScopedSocket&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

  private:
    int m_fd;
};

// Waits until `fd` has a datagram to read. False when the deadline passed or waiting failed.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline);
