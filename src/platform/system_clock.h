#pragma once

#include <cstdint>

// The PC clock. Everything that reads or sets it goes through this interface, so tests run
// against a fake and nothing but the real program ever sets this machine's clock.
class SystemClock {
  public:
    enum SetResult { SetOk, SetNoPermission, SetFailed };

    virtual ~SystemClock() = default;

    // Microseconds since 1970 (UTC).
    virtual std::int64_t NowMicros() const = 0;
    virtual SetResult SetMicros(std::int64_t micros) = 0;

    std::int64_t NowSeconds() const { return NowMicros() / 1000000; }
};

// The machine's own clock (clock_gettime / clock_settime).
SystemClock& RealSystemClock();
