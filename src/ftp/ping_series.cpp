/*
 * Runs the echoes through the callback and joins their results into one line. The first echo
 * decides the wording; the later ones add only their times.
 */
#include "ftp/ping.h"

#include <cstdio>

namespace {

std::string Format(const char* format, const std::string& address, std::uint32_t ms) {
    char text[160];
    std::snprintf(text, sizeof text, format, address.c_str(), static_cast<int>(ms));
    return text;
}

} // namespace

std::string PingSeriesText(const PingEcho& echo) {
    bool intact = false;
    std::uint32_t ms = 0;
    std::string address;
    if (!echo(intact, ms, address))
        return "ﾋﾟﾝｸﾞの応答なし";
    std::string text = Format(
        intact ? "%s からﾋﾟﾝｸﾞの応答あり %dms" : "%s からﾋﾟﾝｸﾞの応答はﾃﾞｰﾀ化け %dms", address, ms);
    // A failed second echo ends the series, so the third is not sent.
    for (int more = 0; more < 2; ++more) {
        if (!echo(intact, ms, address))
            break;
        text += ", " + std::to_string(static_cast<int>(ms)) + "ms";
    }
    return text;
}
