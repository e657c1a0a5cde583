/*
 * Builds JSON text by appending to strings. JsonQuote walks its input one UTF-8 sequence at a
 * time, and JsonObjectWriter uses it for keys and string values. Its other setters hand finished
 * JSON text to Raw, which collects the members until Finish adds the braces.
 */
#include "cli/json_writer.h"

#include "platform/text_codec.h"

namespace {

// The length of the UTF-8 sequence that `lead` begins, or 0 when it cannot begin one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up end here.
    return 0;
}

void AppendEscaped(std::string& out, char c) {
    static const char kHex[] = "0123456789abcdef";
    switch (c) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
}

} // namespace

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        if (length == 1) {
            AppendEscaped(out, text[i++]);
        } else if (length > 0 && IsValidUtf8(text.substr(i, length))) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is skipped, so a good character after a broken lead byte survives:
            // 0xC3 followed by 'A' gives U+FFFD and then 'A'.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out + "\"";
}

void JsonObjectWriter::String(std::string_view key, std::string_view value) {
    Raw(key, JsonQuote(value));
}

void JsonObjectWriter::Number(std::string_view key, std::int64_t value) {
    Raw(key, std::to_string(value));
}

void JsonObjectWriter::Boolean(std::string_view key, bool value) {
    Raw(key, value ? "true" : "false");
}

void JsonObjectWriter::Raw(std::string_view key, std::string_view json) {
    // The comma goes before every member but the first, so none trails at the end.
    if (!m_members.empty())
        m_members += ",\n";
    m_members += "  ";
    m_members += JsonQuote(key);
    m_members += ": ";
    m_members += json;
}

std::string JsonObjectWriter::Finish() const {
    return m_members.empty() ? "{}\n" : "{\n" + m_members + "\n}\n";
}
