#pragma once

#include <cstdint>
#include <string>

// The rate label's text: "%d B/秒" below 1 KiB/s, "%.1f KB/秒" below 1 MiB/s, else "%.1f MB/秒".
std::string RateText(std::int32_t bytesPerSecond);
