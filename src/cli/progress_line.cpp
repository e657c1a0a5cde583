/*
 * Formats a run's state as one line of text. ProgressLine joins the totals, the current file and
 * the number of files in flight, then cuts the result to the width. Sizes and rates both go
 * through SizeText.
 */
#include "cli/progress_line.h"

#include <cstdio>

std::string SizeText(std::int64_t bytes) {
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Division stops at TB, the last unit, however large the value. 1536 bytes give 1.5 KB.
    for (; value >= 1024 && unit < 3; ++unit)
        value /= 1024;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

namespace {

std::string Duration(double seconds) {
    // Rounds to the nearest second first, so 59.6 seconds shows as 1:00 and not 0:60.
    const long total = static_cast<long>(seconds + 0.5);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string Totals(const RunProgress& p) {
    std::string text = "[" + std::to_string(p.filesDone);
    if (p.filesPlanned >= 0)
        text += "/" + std::to_string(p.filesPlanned);
    text += " files, " + SizeText(p.bytesDone);
    if (p.bytesPlanned >= 0)
        text += "/" + SizeText(p.bytesPlanned);
    const double rate = p.seconds > 0 ? static_cast<double>(p.bytesDone) / p.seconds : 0;
    text += ", " + SizeText(static_cast<std::int64_t>(rate)) + "/s";
    // The ETA needs a known total and a rate above zero, and is left out once more bytes are done
    // than planned. With 2.5 MB left at 820 KB/s it is about 3.1 seconds, shown as 0:03.
    if (p.bytesPlanned >= 0 && rate > 0 && p.bytesPlanned >= p.bytesDone)
        text += ", ETA " + Duration(static_cast<double>(p.bytesPlanned - p.bytesDone) / rate);
    return text + "]";
}

// `text` cut to `width` bytes without splitting a UTF-8 sequence.
std::string Cut(const std::string& text, std::size_t width) {
    if (text.size() <= width)
        return text;
    std::size_t end = width;
    // text[end] is the first byte cut off. While it is a continuation byte the cut would split a
    // character, so it moves back to that character's lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

std::string ProgressLine(const RunProgress& progress, std::size_t width) {
    std::string line = Totals(progress);
    if (!progress.caption.empty())
        line += " " + progress.caption + " " + std::to_string(progress.percent) + "% " +
                progress.rateText;
    if (progress.inFlight > 0)
        line += " +" + std::to_string(progress.inFlight);
    return Cut(line, width);
}
