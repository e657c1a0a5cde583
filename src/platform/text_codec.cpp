#include "platform/text_codec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// One iconv conversion descriptor, closed on every path.
class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1, not as null, and such a value must not reach
    // iconv_close.
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false at the first byte it cannot convert and
    // leaves `in` pointing at it.
    bool Run(std::string_view& in, std::string& out) {
        char buffer[4096];
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        bool ok = true;
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t result = iconv(m_cd, &src, &left, &dst, &room);
            // Appended before the result is checked, so the text converted ahead of a bad byte is
            // kept.
            out.append(buffer, dst - buffer);
            // E2BIG only means that the buffer is full: iconv has already advanced src and left,
            // so the loop goes on with an emptied buffer.
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        in = std::string_view(src, left);
        return ok;
    }

  private:
    iconv_t m_cd;
};

bool ConvertAll(const char* to, const char* from, std::string_view in, std::string& out) {
    Converter converter(to, from);
    out.clear();
    if (!converter.Valid())
        return false;
    if (converter.Run(in, out))
        return true;
    // Run may have appended a converted beginning; a failed conversion must not hand that out.
    out.clear();
    return false;
}

} // namespace

namespace {

// The length of the well-formed UTF-8 character at bytes[i], or 0 when there is none.
std::size_t Utf8CharLength(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 0;
    // The smallest code point that needs this length. Anything below it is an overlong form: C0 80
    // decodes to 0, which is under 0x80, and is refused.
    unsigned min = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2, min = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, min = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, min = 0x10000;
    else
        return 0;
    if (bytes.size() - i < length)
        return 0;
    // Keeps the payload bits of the lead byte: for length 3 the mask is 0x7F >> 3 = 0x0F. Each
    // continuation byte then adds six bits.
    unsigned code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8CharLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string WithValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8CharLength(bytes, i);
        text.append(length == 0 ? std::string_view("\xEF\xBF\xBD") : bytes.substr(i, length));
        // An invalid byte has length 0, so step at least one byte or the loop would not end.
        i += std::max<size_t>(length, 1);
    }
    return text;
}

namespace {

// Both encodings keep ASCII as it is; most names are, and opening a converter costs more
// than the rest of a command.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
    if (!IsAscii(in))
        return ConvertAll(to, from, in, out);
    out.assign(in);
    return true;
}

} // namespace

bool Utf8ToCp932(std::string_view utf8, std::string& cp932) {
    return IsValidUtf8(utf8) && Convert("CP932", "UTF-8", utf8, cp932);
}

bool Cp932ToUtf8(std::string_view cp932, std::string& utf8) {
    return Convert("UTF-8", "CP932", cp932, utf8);
}

bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string DecodeText(std::string_view bytes) {
    // Editors on other systems save UTF-8 with a byte-order mark; it is no part of the text.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    Converter converter("UTF-8", "CP932");
    std::string out;
    if (!converter.Valid())
        return out;
    // Run leaves `bytes` at the offending byte, so each round resumes there once the replacement
    // is written.
    while (!converter.Run(bytes, out)) {
        out += "\xEF\xBF\xBD";
        // A lead byte takes its partner with it, so that the second half is not read as a
        // character of its own. A lead byte at the very end goes alone.
        const bool pair = bytes.size() >= 2 && IsCp932LeadByte(bytes[0]);
        bytes.remove_prefix(pair ? 2 : 1);
    }
    return out;
}
