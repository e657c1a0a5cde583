/*
 * Reads a comma-separated list of server presets into memory and hands out copies by index. Load
 * drops the old presets, checks the header line and then parses one preset per line until a name
 * is empty. NextToken cuts a field off the front of the line, so the order of its calls is the
 * order of the columns.
 */
#include "ftp/ftp_server_array.h"

#include "platform/data_folders.h"
#include "platform/file_contents.h"
#include "platform/text_utils.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

// Like the C library's integer conversion (leading blanks, a sign, leading digits; "0.5" is
// 0), saturating instead of overflowing.
std::int64_t LeadingInteger(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Megabytes to bytes; what does not fit the 32-bit capacity becomes its largest value, and a
// negative size none.
std::int32_t MegabytesToBytes(std::int64_t megabytes) {
    // Clamping first keeps the shift within 64 bits: 100 becomes 104857600, while 4096 becomes 2
    // to the power of 32, which ToInt32 lowers to 2147483647.
    const std::int64_t mb = std::clamp<std::int64_t>(megabytes, 0, 1 << 12);
    return ToInt32(mb << 20);
}

std::string NextToken(std::string& rest) {
    std::string token;
    TakeToken(rest, token, ',');
    return token;
}

bool IsHeader(std::string line) {
    // && works from left to right, so the tokens come off in column order; further columns are
    // ignored.
    return NextToken(line) == CFtpServerArray::kHeaderTitle &&
           NextToken(line) == CFtpServerArray::kHeaderNotice &&
           LeadingInteger(NextToken(line)) == CFtpServerArray::kFormat;
}

CFtpServer ParsePreset(std::string line) {
    CFtpServer server;
    server.m_strName = NextToken(line);
    server.m_strHost = NextToken(line);
    server.m_strHostDir = NextToken(line);
    // A field without leading digits gives 0, not the default of 512.
    server.m_nClusterSize = ToInt32(LeadingInteger(NextToken(line)));
    server.m_nCapacity = MegabytesToBytes(LeadingInteger(NextToken(line)));
    server.m_strTimeDiff = NextToken(line);
    return server;
}

} // namespace

bool CFtpServerArray::Load() {
    return Load(ShippedFile("FtpServ.txt"));
}

bool CFtpServerArray::Load(const std::string& path) {
    // Cleared before reading, so a missing file leaves no presets of an earlier load.
    m_servers.clear();
    std::string text;
    if (!ReadTextFile(path, text))
        return false;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || !IsHeader(line))
        return false;
    while (std::getline(lines, line)) {
        CFtpServer server = ParsePreset(line);
        if (server.m_strName.empty())
            break;
        m_servers.push_back(std::move(server));
    }
    return true;
}

CFtpServer CFtpServerArray::GetAt(int index) const {
    if (index < 0 || index >= GetSize())
        return {};
    return m_servers[static_cast<std::size_t>(index)];
}
