// Uploads one small file COUNT times under new names through one CFtp logon and prints the wall
// time, the slowest upload and how many took over half a second (a stalled request), for
// run_small_files.sh.
//
//     ftp_small_files_bench HOST PORT USER PASSWORD LOCALFILE COUNT
#include "bench_logon.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double SecondsSince(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD LOCALFILE COUNT\n", argv[0]);
        return 2;
    }
    CFtp ftp;
    SetBenchLogon(ftp, argv);
    if (!ftp.Logon())
        return 1;
    const int count = std::stoi(argv[6]);
    std::vector<double> times;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const auto one = std::chrono::steady_clock::now();
        if (!ftp.CopyToHost("/small" + std::to_string(i) + ".htm", argv[5]))
            return 1;
        times.push_back(SecondsSince(one));
    }
    const double total = SecondsSince(start);
    ftp.Logoff();
    const auto stalls = std::count_if(times.begin(), times.end(), [](double t) { return t > 0.5; });
    std::sort(times.begin(), times.end());
    std::printf("uploads %d wall %.3f stalls %ld median_ms %.1f worst_ms %.1f\n", count, total,
                static_cast<long>(stalls), times.empty() ? 0.0 : 1000 * times[times.size() / 2],
                times.empty() ? 0.0 : 1000 * times.back());
    return 0;
}
