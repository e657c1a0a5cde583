#pragma once

#include <string>
#include <string_view>

// Blanks, tabs, CR, LF, VT and FF.
bool IsTrimSpace(char c);
std::string Trim(std::string_view text);

// Strips white space from both ends of `text`, then cuts it at the first `separator`: the token
// is the part before it (not trimmed at its end), `text` the part after it, and the result
// true. Without a separator the token is the whole text, `text` becomes empty and the result
// is false.
bool TakeToken(std::string& text, std::string& token, char separator = ' ');

// The part of a name from its last "." to the end, or the whole name when it has no ".".
std::string TypeKey(std::string_view name);

// True when the type key of `name` equals an item of the ";"-separated list, ignoring letter
// case. Items are read with TakeToken; reading stops at the first empty item.
bool MatchesTypeList(std::string_view name, const std::string& list);

// ASCII-only letter case helpers (names are compared byte-wise; other bytes are left alone).
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// `text` with every control character written as "\xHH" (C0, DEL, and the C1 range as UTF-8
// encodes it, "\u0080" to "\u009f"), so that a name from a host or a folder cannot drive a
// terminal or split a log line. Line ends too: callers escape each line, not a whole message.
std::string EscapeControls(std::string_view text);
