#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Prompter;

// The granularity of a transfer's stop checks and progress. 1024-byte blocks cost more than
// half the loopback throughput; 64 KiB blocks keep up with the curl command line.
constexpr std::size_t kTransferBlock = 65536;

// The rate label's text: "%d B/秒" below 1 KiB/s, "%.1f KB/秒" below 1 MiB/s, else "%.1f MB/秒".
std::string RateText(std::int32_t bytesPerSecond);

// Asks whether to stop the file transfer under way now ("Yes") or let it finish; no prompter
// lets it finish.
bool AskToStopTransfer(Prompter* prompter);
