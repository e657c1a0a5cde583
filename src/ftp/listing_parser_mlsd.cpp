#include "ftp/file_entry.h"
#include "ftp/listing_parser_parts.h"
#include "platform/text_utils.h"

namespace {

// "YYYYMMDDHHMMSS", optionally followed by ".sss".
bool ParseModify(std::string_view text, ListedTime& time) {
    std::uint64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (text.size() < 14 || !ParseNumber(text.substr(0, 4), y) ||
        !ParseNumber(text.substr(4, 2), mo) || !ParseNumber(text.substr(6, 2), d) ||
        !ParseNumber(text.substr(8, 2), h) || !ParseNumber(text.substr(10, 2), mi) ||
        !ParseNumber(text.substr(12, 2), s))
        return false;
    time = {int(y), int(mo), int(d), int(h), int(mi), int(s)};
    return IsValidTime(time);
}

// Owner write permission of an octal mode such as "0644".
bool ModeIsReadOnly(std::string_view mode) {
    std::uint64_t digits = 0;
    if (!ParseNumber(mode, digits) || mode.size() < 3)
        return false;
    return ((mode[mode.size() - 3] - '0') & 2) == 0;
}

struct MlsdFacts {
    std::string type;
    std::string perm;
    bool hasMode = false;
    bool modeReadOnly = false;
    ListedFile file;
};

void TakeFact(std::string_view fact, MlsdFacts& facts) {
    const std::size_t equals = fact.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string name = AsciiLower(fact.substr(0, equals));
    const std::string_view value = fact.substr(equals + 1);
    ListedTime time;
    if (name == "type")
        facts.type = AsciiLower(value);
    else if (name == "size" || name == "sizd")
        ParseNumber(value, facts.file.size);
    else if (name == "modify" && ParseModify(value, time))
        facts.file.time = UtcCalendarTime(time);
    else if (name == "perm")
        facts.perm = AsciiLower(value);
    else if (name == "unix.mode") {
        facts.hasMode = true;
        facts.modeReadOnly = ModeIsReadOnly(value);
    }
}

// Without a mode, "perm" tells: a file that cannot be written ("w"), a folder that takes no
// new files ("c").
bool IsReadOnly(const MlsdFacts& facts, bool directory) {
    if (facts.hasMode)
        return facts.modeReadOnly;
    if (facts.perm.empty())
        return false;
    return facts.perm.find(directory ? 'c' : 'w') == std::string::npos;
}

} // namespace

LineResult ParseMlsdLine(std::string_view line, CFileEntry& entry, bool cp932Names) {
    line = WithoutCr(line);
    // The facts run to the first blank or TAB; servers end them with ";" or not, and put one
    // blank, several or a TAB before the name, which may hold ";" and blanks of its own.
    const std::size_t gap = line.find_first_of(" \t");
    const std::size_t start = line.find_first_not_of(" \t", gap);
    if (start == std::string_view::npos || line.substr(0, gap).find('=') == std::string_view::npos)
        return ListsNothing(line) ? LineResult::NotAnEntry : LineResult::Unreadable;
    MlsdFacts facts;
    std::string_view list = line.substr(0, gap);
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(';'), list.size());
        TakeFact(list.substr(0, end), facts);
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    if (facts.type == "cdir" || facts.type == "pdir")
        return LineResult::NotAnEntry;
    facts.file.name = line.substr(start);
    facts.file.directory = facts.type == "dir";
    // "OS.unix=slink:target" (RFC 3659's example) or "OS.unix=symlink" (proftpd and others).
    facts.file.link =
        facts.type.starts_with("os.unix=slink") || facts.type.starts_with("os.unix=symlink");
    facts.file.readOnly = IsReadOnly(facts, facts.file.directory);
    return FinishEntry(facts.file, cp932Names, entry);
}
