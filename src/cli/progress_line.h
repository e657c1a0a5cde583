#pragma once

#include <cstdint>
#include <string>

// Where a run stands, for the progress line on a terminal. Planned totals are -1 when no
// preview gave them.
struct RunProgress {
    int filesDone = 0, filesPlanned = -1;
    std::int64_t bytesDone = 0, bytesPlanned = -1;
    double seconds = 0;
    // The current file: its caption (">>> name"), percentage and rate text.
    std::string caption, rateText;
    int percent = 0;
    // Files moving on the run's extra connections besides.
    int inFlight = 0;
};

// "[3/10 files, 1.5 MB/4.0 MB, 820.0 KB/s, ETA 0:03] >>> index.htm 45% 1.2 MB/秒 +2", at most
// `width` bytes (the caption is cut first, never inside a UTF-8 character).
std::string ProgressLine(const RunProgress& progress, std::size_t width);

// "512 B", "1.5 KB", "4.0 MB", "1.2 GB".
std::string SizeText(std::int64_t bytes);
