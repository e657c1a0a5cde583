/*
 * Converts names and paths between UTF-8 and the forms that the host and URLs need. ToWireName and
 * FromWireName go to and from the server's encoding, which is UTF-8 or code page 932; the other
 * functions build, join, extract and check paths as plain text. They share no state.
 */
#include "ftp/host_names.h"

#include "platform/text_codec.h"

bool ToWireName(std::string_view utf8, bool utf8Server, std::string& wire) {
    // A line break would end an FTP command early. The explicit length 3 keeps the NUL in the set.
    if (utf8.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    if (utf8Server) {
        wire.assign(utf8);
        return true;
    }
    return Utf8ToCp932(utf8, wire);
}

bool FromWireName(std::string_view wire, bool utf8Server, std::string& utf8) {
    if (utf8Server) {
        // Filled even when the bytes are not valid UTF-8 and the result is false.
        utf8.assign(wire);
        return IsValidUtf8(wire);
    }
    return Cp932ToUtf8(wire, utf8);
}

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

std::string UrlPathOf(std::string_view absolutePath) {
    static const char hex[] = "0123456789ABCDEF";
    // The encoded slash makes the URL path start at the root and not at the login folder: "/a b"
    // gives "%2Fa%20b".
    std::string url = "%2F";
    const std::string_view rest =
        absolutePath.empty() || absolutePath[0] != '/' ? absolutePath : absolutePath.substr(1);
    for (const unsigned char c : rest) {
        if (IsUnreserved(c) || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

std::string AbsoluteHostPath(std::string_view folder, std::string_view path, char separator) {
    if (path.empty())
        return std::string(folder);
    // Either kind of slash marks an absolute path, which replaces the folder.
    if (IsSeparator(path[0]))
        return std::string(path);
    std::string joined(folder);
    if (joined.empty() || !IsSeparator(joined.back()))
        joined += separator;
    joined += path;
    return joined;
}

std::string FolderOfPwdReply(std::string_view reply) {
    // A doubled quote inside the quotes stands for one: 257 "/a""b" gives /a"b. Without a closing
    // quote the result is empty.
    const std::size_t open = reply.find('"');
    if (open == std::string_view::npos)
        return {};
    std::string folder;
    for (std::size_t i = open + 1; i < reply.size(); ++i) {
        if (reply[i] != '"') {
            folder += reply[i];
        } else if (i + 1 < reply.size() && reply[i + 1] == '"') {
            folder += '"';
            ++i;
        } else {
            return folder;
        }
    }
    return {};
}

bool IsPlainAbsolutePath(std::string_view path) {
    if (path == "/")
        return true;
    if (path.empty() || path[0] != '/' || path.find('\\') != std::string_view::npos)
        return false;
    // The `<=` lets the empty part after a last slash be seen, so "/a/" is refused just like
    // "/a//b".
    for (std::size_t start = 1; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}
