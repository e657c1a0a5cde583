#include "tools/page_encoding.h"

#include "platform/text_codec.h"
#include "platform/text_utils.h"
#include "tools/html_document.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace {

constexpr std::size_t kDeclarationWindow = 4096;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(const std::string& to, const std::string& from) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    return IconvHandle(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Writes what a stateful encoding still owes (ISO-2022-JP's return to ASCII).
void Flush(void* cd, std::string& out) {
    std::array<char, 64> buffer;
    char* dst = buffer.data();
    std::size_t room = buffer.size();
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, &dst, &room);
    out.append(buffer.data(), dst - buffer.data());
}

// Converts `in`; a sequence that cannot be converted is replaced (when `replacement` is given)
// or ends the conversion with false.
bool Convert(void* cd, std::string_view in, std::string& out, const std::string_view* replacement) {
    std::array<char, 4096> buffer;
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
        char* dst = buffer.data();
        std::size_t room = buffer.size();
        const std::size_t result = iconv(static_cast<iconv_t>(cd), &src, &left, &dst, &room);
        out.append(buffer.data(), dst - buffer.data());
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        if (!replacement)
            return false;
        // A byte the encoding does not allow, or a sequence cut off at the end.
        out.append(*replacement);
        ++src;
        --left;
    }
    Flush(cd, out);
    return true;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string ByteOrderMarkEncoding(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return "UTF-8";
    if (StartsWith(bytes, "\xFF\xFE"))
        return "UTF-16LE";
    if (StartsWith(bytes, "\xFE\xFF"))
        return "UTF-16BE";
    return {};
}

std::size_t ByteOrderMarkLength(std::string_view bytes, const std::string& encoding) {
    if (encoding == "UTF-8" && StartsWith(bytes, "\xEF\xBB\xBF"))
        return 3;
    if ((encoding == "UTF-16LE" && StartsWith(bytes, "\xFF\xFE")) ||
        (encoding == "UTF-16BE" && StartsWith(bytes, "\xFE\xFF")))
        return 2;
    return 0;
}

// EUC-JP when every non-ASCII byte forms an EUC-JP character and some are kana (the leads A4
// and A5 of hiragana and katakana, or 8E of half-width katakana): code page 932 text of
// half-width katakana alone also pairs up as EUC-JP kanji.
bool IsEucJp(std::string_view bytes) {
    const auto in = [](unsigned char c) { return c >= 0xA1 && c <= 0xFE; };
    bool kana = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        const auto next = [&](std::size_t k) {
            return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
        };
        if (c == 0x8E && next(1) >= 0xA1 && next(1) <= 0xDF)
            i += 1, kana = true;
        else if (c == 0x8F && in(next(1)) && in(next(2)))
            i += 2;
        else if (in(c) && in(next(1)))
            i += 1, kana = kana || c == 0xA4 || c == 0xA5;
        else
            return false;
    }
    return kana;
}

std::string ContentEncoding(std::string_view bytes) {
    // ISO-2022-JP is 7-bit, so valid UTF-8 too: its escapes decide first.
    for (std::string_view escape : {"\x1B$B", "\x1B$@", "\x1B(J", "\x1B(I"})
        if (bytes.find(escape) != std::string_view::npos)
            return "ISO-2022-JP-3";
    if (IsValidUtf8(bytes))
        return "UTF-8";
    return IsEucJp(bytes) ? "EUC-JP-MS" : "CP932";
}

} // namespace

std::string EncodingForLabel(std::string_view label) {
    const std::string name = AsciiLower(Trim(label));
    for (std::string_view sjis : {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j",
                                  "cp932", "ms_kanji", "csshiftjis", "ms932"})
        if (name == sjis)
            return "CP932";
    for (std::string_view euc : {"euc-jp", "x-euc-jp", "eucjp", "cseucpkdfmtjapanese"})
        if (name == euc)
            return "EUC-JP-MS";
    if (name == "iso-2022-jp" || name == "csiso2022jp" || name == "jis")
        return "ISO-2022-JP-3";
    // A declaration read as ASCII cannot be right about UTF-16; browsers take UTF-8 then.
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8" ||
        name.starts_with("utf-16"))
        return "UTF-8";
    if (name.empty() || !OpenIconv("UTF-8", name))
        return {};
    return name;
}

std::string DetectPageEncoding(std::string_view bytes) {
    if (std::string bom = ByteOrderMarkEncoding(bytes); !bom.empty())
        return bom;
    const std::string declared =
        EncodingForLabel(DeclaredCharset(bytes.substr(0, kDeclarationWindow)));
    // A page that declares UTF-8 but is not (an editor's template) is read by its content.
    if (!declared.empty() && (declared != "UTF-8" || IsValidUtf8(bytes)))
        return declared;
    return ContentEncoding(bytes);
}

bool ContradictsDeclaredEncoding(std::string_view bytes, const std::string& encoding) {
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    return encoding != "UTF-8" && beyondAscii && IsValidUtf8(bytes);
}

std::string DecodePage(std::string_view bytes, const std::string& encoding) {
    bytes.remove_prefix(ByteOrderMarkLength(bytes, encoding));
    std::string out;
    IconvHandle cd = OpenIconv("UTF-8", encoding.empty() ? "UTF-8" : encoding);
    if (!cd)
        cd = OpenIconv("UTF-8", "UTF-8");
    Convert(cd.get(), bytes, out, &kReplacement);
    // glibc's UTF-8 decoder lets code points past U+10FFFF through.
    return IsValidUtf8(out) ? out : WithValidUtf8(out);
}

bool EncodeForPage(std::string_view utf8, const std::string& encoding, std::string& bytes) {
    bytes.clear();
    IconvHandle cd = OpenIconv(encoding, "UTF-8");
    return cd && Convert(cd.get(), utf8, bytes, nullptr);
}
