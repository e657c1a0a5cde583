/*
 * Backs the clock interface with the system's real-time clock, converting between one microsecond
 * count and the seconds-plus-nanoseconds pair of the system calls.
 */
#include "platform/system_clock.h"

#include <cerrno>
#include <ctime>

namespace {

class RealClock final : public SystemClock {
  public:
    std::int64_t NowMicros() const override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }

    SetResult SetMicros(std::int64_t micros) override {
        timespec value{};
        value.tv_sec = static_cast<time_t>(micros / 1000000);
        // For 1500000 the remainder 500000 becomes 500000000 nanoseconds, beside one whole second.
        value.tv_nsec = static_cast<long>(micros % 1000000) * 1000;
        if (clock_settime(CLOCK_REALTIME, &value) == 0)
            return SetOk;
        return errno == EPERM ? SetNoPermission : SetFailed;
    }
};

} // namespace

SystemClock& RealSystemClock() {
    // Built on the first call; later calls return the same object.
    static RealClock clock;
    return clock;
}
