#pragma once

#include <string>
#include <string_view>

// Everything inside the program is UTF-8; code page 932 is only spoken at the edges (site
// documents, old text files, hosts without UTF-8). A conversion either succeeds completely or
// reports failure: nothing is ever replaced by '?'.

bool IsValidUtf8(std::string_view bytes);
// The bytes with each one that begins no well-formed character replaced by U+FFFD.
std::string WithValidUtf8(std::string_view bytes);

// False when the text holds a character that code page 932 cannot represent.
bool Utf8ToCp932(std::string_view utf8, std::string& cp932);

// False when the bytes are not valid code page 932.
bool Cp932ToUtf8(std::string_view cp932, std::string& utf8);

// Text a person may have written in either encoding: UTF-8 when the whole text is valid
// UTF-8 (a leading byte-order mark dropped), else code page 932 (a byte that is not valid
// there becomes U+FFFD).
std::string DecodeText(std::string_view bytes);

// True when the byte starts a double-byte character of code page 932.
bool IsCp932LeadByte(unsigned char byte);
