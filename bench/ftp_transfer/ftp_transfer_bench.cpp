// Uploads and downloads one file through CFtp and prints the seconds each direction took and
// the peak memory of the process, for run_bench.sh to compare with curl.
//
//     ftp_transfer_bench HOST PORT USER PASSWORD LOCALFILE HOSTNAME DOWNLOADFILE
#include "bench_logon.h"
#include "ftp/session_output.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

namespace {

// Takes every progress call the views would get, as cheaply as a view that coalesces them.
class CountingOutput : public SessionOutput {
  public:
    int LineCount() const override { return 0; }
    void RemoveFirstLine() override {}
    void AppendLine(const std::string& line) override {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    void SetProgress(int percent) override {
        lastPercent = percent;
        ++calls;
    }
    void SetRateText(const std::string& text) override { lastRate = text; }
    void SetCaption(const std::string&) override {}

    int lastPercent = 0;
    long calls = 0;
    std::string lastRate;
};

double Seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD LOCALFILE HOSTNAME DOWNLOADFILE\n",
                     argv[0]);
        return 2;
    }
    CountingOutput output;
    CFtp ftp;
    SetBenchLogon(ftp, argv);
    ftp.SetOutput(&output);
    if (!ftp.Logon())
        return 1;
    auto start = std::chrono::steady_clock::now();
    if (!ftp.CopyToHost(argv[6], argv[5]))
        return 1;
    const double up = Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!ftp.CopyToLocal(argv[6], argv[7]))
        return 1;
    const double down = Seconds(start);
    ftp.Logoff();
    std::printf("upload %.3f download %.3f peak_kb %ld progress_calls %ld\n", up, down,
                PeakKilobytes(), output.calls);
    return 0;
}
