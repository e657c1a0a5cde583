#pragma once

#include <string>
#include <string_view>

// Host paths inside the program are UTF-8; on the wire they are UTF-8 when the server offers
// UTF8, else code page 932. False when the path cannot travel: a character the server's
// encoding lacks, or CR, LF or NUL (which would end or split an FTP command).
bool ToWireName(std::string_view utf8, bool utf8Server, std::string& wire);
// False when the bytes are not valid in the server's encoding.
bool FromWireName(std::string_view wire, bool utf8Server, std::string& utf8);

// Percent-encodes every byte of an absolute path except unreserved characters and "/", and
// makes it absolute for a URL ("/a b/c" -> "%2Fa%20b/c").
std::string UrlPathOf(std::string_view absolutePath);

// `path` when it is absolute (begins with "/" or "\"), else `folder` joined to it with
// `separator`.
std::string AbsoluteHostPath(std::string_view folder, std::string_view path, char separator);

// The folder of a "257" reply: `257 "/a ""b""" is current` -> `/a "b"`. Empty when the reply
// names none.
std::string FolderOfPwdReply(std::string_view reply);

// "/" or "/a/b": absolute, with "/" only, no empty, "." or ".." component and no trailing "/".
// Such a path names a folder without the server's help.
bool IsPlainAbsolutePath(std::string_view path);
