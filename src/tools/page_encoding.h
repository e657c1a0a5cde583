#pragma once

#include <string>
#include <string_view>

// The iconv name of the encoding a page is written in: its byte-order mark, else the first
// charset declaration of its head (<meta charset> or http-equiv Content-Type), else its
// content (UTF-8 when valid, ISO-2022-JP when it switches character sets, EUC-JP when every
// other byte forms an EUC-JP character, else code page 932).
std::string DetectPageEncoding(std::string_view bytes);

// Whether the page's bytes form UTF-8 characters beyond ASCII while `encoding` (what it declares)
// is another one: a page saved again in UTF-8 with its old declaration. Read in the declared
// encoding its characters would be taken apart, so no tool rewrites it; text of another
// encoding is hardly ever valid UTF-8 by chance.
bool ContradictsDeclaredEncoding(std::string_view bytes, const std::string& encoding);

// The iconv name for a charset label of a page ("Shift_JIS", "x-euc-jp", ...); empty when
// iconv knows no such encoding.
std::string EncodingForLabel(std::string_view label);

// The page as UTF-8, without its byte-order mark; a byte sequence the encoding does not allow
// becomes U+FFFD. Line breaks stay where they were, so line numbers hold.
std::string DecodePage(std::string_view bytes, const std::string& encoding);

// Text of the page's encoding; false when a character cannot be written in it.
bool EncodeForPage(std::string_view utf8, const std::string& encoding, std::string& bytes);
