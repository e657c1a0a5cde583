#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A connected TCP socket to `address` ("[::1]" brackets allowed) and `port`, trying each
// address the name resolves to until the deadline; -1 when none answers. The socket is
// non-blocking; the caller closes it.
int ConnectTcp(const std::string& address, std::uint16_t port,
               std::chrono::steady_clock::time_point deadline);
// Waits until `fd` has one of `events` (POLLIN, POLLOUT) or the deadline passes.
bool WaitForSocket(int fd, short events, std::chrono::steady_clock::time_point deadline);
