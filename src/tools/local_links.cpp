/*
 * Finds attribute values of HTML pages that use the file scheme and turns them into paths relative
 * to the page. The page is parsed through a masked copy of equal length, so the offsets found
 * there also cut the original bytes. The walker passes each link, with its relative form or the
 * reason it has none, to the sink. Conversion searches the page again, splices the new text in at
 * the offsets and swaps the file while a hard link holds the old one.
 */
#include "tools/local_links.h"

#include "platform/file_contents.h"
#include "platform/text_codec.h"
#include "platform/text_utils.h"
#include "tools/file_walker.h"
#include "tools/html_document.h"
#include "tools/link_target.h"
#include "tools/page_encoding.h"
#include "tools/page_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr char kBackupSuffix[] = ".Veltrane.bak";

// The page's bytes with every byte of a character outside ASCII (and ISO-2022-JP's escapes
// and two-byte stretches) turned into "x": the same length, so the parser's offsets are byte
// offsets, and no byte of a Japanese character can pass for a quote or a bracket.
std::string AsciiView(const std::string& bytes, const std::string& encoding) {
    std::string view = bytes;
    if (encoding == "ISO-2022-JP-3") {
        bool twoByte = false;
        for (std::size_t i = 0; i < view.size(); ++i) {
            if (view[i] == '\x1B') {
                // ESC $ B, ESC $ @ and ESC $ ( D start two-byte stretches, ESC ( I kana.
                twoByte = view.compare(i + 1, 1, "$") == 0 || view.compare(i + 1, 2, "(I") == 0;
                // ESC $ ( D takes four bytes, the other escapes three; the minimum stops at the
                // end of a page cut off inside an escape.
                const std::size_t end =
                    std::min(view.size(), i + (view.compare(i + 1, 2, "$(") == 0 ? 4 : 3));
                std::fill(view.begin() + i, view.begin() + end, 'x');
                i = end - 1;
            } else if (twoByte && view[i] != '\n' && view[i] != '\r') {
                // Line breaks stay even inside a two-byte stretch, so lines counted in the view
                // match the page.
                view[i] = 'x';
            }
        }
        return view;
    }
    // A code page 932 trail byte below 0x80 is kept, but such bytes start at 0x40, above the
    // quotes and angle brackets (0x22, 0x27, 0x3C, 0x3E).
    for (char& c : view)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = 'x';
    return view;
}

// Decodes in one pass and never rescans its output, so "&amp;lt;" gives "&lt;", not "<". "&#x2F;"
// is read as hex 2F and gives "/". An "&" without a ";" or with an unlisted name is copied alone,
// and the scan goes on right behind it.
std::string DecodeReferences(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
        const std::string name = end == std::string::npos ? "" : text.substr(i + 1, end - i - 1);
        const char* plain = name == "amp"    ? "&"
                            : name == "lt"   ? "<"
                            : name == "gt"   ? ">"
                            : name == "quot" ? "\""
                            : name == "apos" ? "'"
                                             : nullptr;
        if (plain) {
            out += plain;
            i = end;
        } else if (name.size() > 1 && name[0] == '#' && name.size() < 9) {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const unsigned long code =
                std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            out += code > 0 && code < 0x80 ? static_cast<char>(code) : '?';
            i = end;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The length test must come first, as it covers value[5] and value[6]. "file:/x" fails because its
// second character after the colon is no slash.
bool IsLocalLink(const std::string& value) {
    if (value.size() < 7 || !EqualsIgnoreAsciiCase(value.substr(0, 5), "file:"))
        return false;
    return (value[5] == '/' || value[5] == '\\') && (value[6] == '/' || value[6] == '\\');
}

// Takes a decoded name, so a literal "%" has to be escaped again: "50% off.htm" becomes
// "50%25%20off.htm". Bytes from 0x80 up pass through, to be written later in the page's encoding.
std::string PercentEncodedName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c == ' ' || c == '%' || c == '#' || c == '?' || c == '"' || c < 0x20) {
            static const char digits[] = "0123456789ABCDEF";
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The path's names; ".." above the top stays at the top (local folders, never links).
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    NormalSegments(path, parts);
    return parts;
}

// The letter must stand alone: "C:" and "/C|/x" match, "/C:x" and "/ab:/x" do not.
bool IsDrive(const std::string& path) {
    // "/C:/...", "/C|/...", "C:/..."
    const std::size_t at = path.starts_with('/') ? 1 : 0;
    return path.size() >= at + 2 && std::isalpha(static_cast<unsigned char>(path[at])) &&
           (path[at + 1] == ':' || path[at + 1] == '|') &&
           (path.size() == at + 2 || path[at + 2] == '/');
}

} // namespace

std::vector<LocalLinkValue> FindLocalLinks(const std::string& bytes, const std::string& encoding) {
    std::vector<LocalLinkValue> links;
    const std::string view = AsciiView(bytes, encoding);
    ForEachAttribute(view, [&](const AttributeValue& attribute) {
        const std::string raw = bytes.substr(attribute.offset, attribute.length);
        // The encoding is decoded before the references, since a two-byte ISO-2022-JP character
        // can contain the byte of "&". Offset and length still cover the blanks trimmed here, so a
        // rewrite replaces them too.
        std::string value = Trim(DecodeReferences(DecodePage(raw, encoding)));
        if (IsLocalLink(value))
            links.push_back({attribute.line, std::move(value), attribute.offset, attribute.length});
    });
    return links;
}

std::string RelativeLink(const std::string& link, const std::string& pagePath,
                         const std::string& root, const std::string& pageEncoding,
                         std::string& reason) {
    if (!IsLocalLink(link)) {
        reason = kOutsideSite;
        return {};
    }
    std::string rest = link.substr(5);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    // Cut off before percent-decoding, so an escaped "#" or "?" stays part of a name.
    const std::size_t tailAt = rest.find_first_of("?#");
    const std::string tail = tailAt == std::string::npos ? "" : rest.substr(tailAt);
    rest = rest.substr(0, tailAt);
    // "//host/path": the host is empty or localhost; "//C:/path" names a drive at once.
    std::string path = rest.substr(2);
    const std::size_t slash = path.find('/');
    const std::string host = path.substr(0, slash);
    if (!host.empty() && !IsDrive(host) && !EqualsIgnoreAsciiCase(host, "localhost")) {
        reason = kOtherHost;
        return {};
    }
    if (!host.empty() && !IsDrive(host))
        path = slash == std::string::npos ? "/" : path.substr(slash);
    // Decoding comes before the drive test so that "/C%7C/x" is recognised as a drive.
    path = PercentDecodePath(path, pageEncoding);
    if (IsDrive(path)) {
        reason = kWindowsDrive;
        return {};
    }
    if (!path.starts_with('/'))
        path = "/" + path;
    const bool folder = path.ends_with('/');
    const std::vector<std::string> target = Components(path);
    const std::vector<std::string> site = Components(root);
    const std::vector<std::string> page = Components(pagePath);
    // Whole names are compared, so "/u/site2" is not inside "/u/site". The size test keeps
    // std::equal from reading past the target.
    if (target.size() < site.size() || !std::equal(site.begin(), site.end(), target.begin())) {
        reason = kOutsideSite;
        return {};
    }
    std::size_t common = 0;
    // Stops before the page's own file name, so a link to the page itself yields that name.
    while (common + 1 < page.size() && common < target.size() && page[common] == target[common])
        ++common;
    std::string relative;
    for (std::size_t i = common; i + 1 < page.size(); ++i)
        relative += "../";
    for (std::size_t i = common; i < target.size(); ++i)
        relative += PercentEncodedName(target[i]) + (i + 1 < target.size() || folder ? "/" : "");
    // The target is the page's own folder; an empty result would mean failure to the callers.
    if (relative.empty())
        relative = "./";
    // A first name holding ":" ("a:b.htm") would be read as the scheme "a".
    if (relative.substr(0, relative.find('/')).find(':') != std::string::npos)
        relative = "./" + relative;
    return relative + tail;
}

RewriteResult ConvertLocalLink(const std::string& page, const std::string& root,
                               const std::string& link) {
    // Through a symbolic link the page it leads to is rewritten, for its own folder.
    const std::string path = RewrittenFile(page);
    const std::string realRoot = RealFolder(root);
    if (!path.starts_with(realRoot))
        return RewriteResult::NotConvertible;
    // RelativeLink compares names without resolving symbolic links, so the real page is placed
    // back under `root` as given.
    const std::string seenAs = JoinLocal(root, path.substr(realRoot.size()));
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return RewriteResult::NotFound;
    const std::string encoding = DetectPageEncoding(bytes);
    std::string reason;
    const std::string relative = RelativeLink(link, seenAs, root, encoding, reason);
    if (relative.empty() || ContradictsDeclaredEncoding(bytes, encoding))
        return RewriteResult::NotConvertible;
    std::string written;
    if (!EncodeForPage(relative, encoding, written))
        written = relative;
    std::string out;
    // The end of the last replaced value in the old bytes. Bytes of skipped values are copied with
    // the next append, which relies on values arriving in rising offset order.
    std::size_t done = 0;
    for (const LocalLinkValue& value : FindLocalLinks(bytes, encoding)) {
        if (value.value != link)
            continue;
        out.append(bytes, done, value.offset - done);
        out += written;
        done = value.offset + value.length;
    }
    // A replaced value holds at least "file:" and two slashes, so its end is above zero; zero
    // means nothing matched.
    if (done == 0)
        return RewriteResult::NotFound;
    out.append(bytes, done, std::string::npos);
    const std::string backup = path + kBackupSuffix;
    // A hard link keeps the old page under the backup's name without copying it; it fails
    // on a backup left by an earlier run, which then stays as it is.
    if (::link(path.c_str(), backup.c_str()) != 0)
        return RewriteResult::BackupExists;
    // The backup shares the old file's data, so the replacement must put a new file in place, not
    // write into the old one. After a failure the backup remains and blocks further conversions of
    // this page until it is removed.
    if (!RewritePage(path, out))
        return RewriteResult::WriteFailed;
    // The new page is already in place here, even when the backup cannot be removed.
    return unlink(backup.c_str()) == 0 ? RewriteResult::Done : RewriteResult::BackupNotRemoved;
}

CFindLocalLink::CFindLocalLink(const SearchListSettings& settings)
    : CFileWalker(settings.matchWildcard, settings.exceptFilename) {}

// The walk calls ProcessFile and m_sink, so it has to end before this part of the object is
// destroyed.
CFindLocalLink::~CFindLocalLink() {
    Stop();
}

bool CFindLocalLink::ProcessFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    const std::string encoding = DetectPageEncoding(bytes);
    for (const LocalLinkValue& value : FindLocalLinks(bytes, encoding)) {
        LocalLink found{path, value.line, value.value, {}, {}};
        found.relative = RelativeLink(value.value, path, Root(), encoding, found.reason);
        // Called from within the walk, on the walk's thread.
        if (m_sink)
            m_sink(found);
    }
    return true;
}
