/*
 * Byte-wise string helpers for trimming, cutting separated text, matching names against type
 * lists, folding ASCII letter case and making control characters visible. MatchesTypeList walks
 * its list by the rules of TakeToken and compares items through EqualsIgnoreAsciiCase. Nothing
 * here looks at the locale, so multi-byte UTF-8 characters pass through trimming and case folding
 * unbroken.
 */
#include "platform/text_utils.h"

#include <algorithm>

bool IsTrimSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(std::string_view text) {
    while (!text.empty() && IsTrimSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// With ';', "a; b" first gives "a" and true, then "b" and false. The false result still carries
// the last token, so a loop must handle the token before it stops.
bool TakeToken(std::string& text, std::string& token, char separator) {
    text = Trim(text);
    const auto cut = text.find(separator);
    if (cut == std::string::npos) {
        token = std::move(text);
        text.clear();
        return false;
    }
    token = text.substr(0, cut);
    text.erase(0, cut + 1);
    return true;
}

std::string TypeKey(std::string_view name) {
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(dot));
}

// Read as TakeToken reads the list, without copying it: a walk asks this for every name.
bool MatchesTypeList(std::string_view name, const std::string& list) {
    const auto dot = name.rfind('.');
    const std::string_view key = dot == std::string_view::npos ? name : name.substr(dot);
    std::string_view rest = list;
    for (;;) {
        while (!rest.empty() && IsTrimSpace(rest.front()))
            rest.remove_prefix(1);
        const auto cut = rest.find(';');
        std::string_view item = rest.substr(0, cut);
        // TakeToken trims the end of the whole text, which only the last item touches. An item
        // before a separator keeps its trailing blanks: in ".c ;.h" the first item is ".c " and
        // does not match "a.c".
        if (cut == std::string_view::npos)
            while (!item.empty() && IsTrimSpace(item.back()))
                item.remove_suffix(1);
        // In ".c;;.h" the walk ends here, before ".h". An empty name has an empty key and so never
        // matches.
        if (item.empty())
            return false;
        if (EqualsIgnoreAsciiCase(item, key))
            return true;
        if (cut == std::string_view::npos)
            return false;
        rest.remove_prefix(cut + 1);
    }
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return out;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

std::string EscapeControls(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7f) {
            out.append("\\x").push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            out.append("\\u00").push_back(kHex[next >> 4]);
            out.push_back(kHex[next & 15]);
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}
