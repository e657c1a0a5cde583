/*
 * Reads the header, walks the shared field list with a FieldReader, then takes the marker behind
 * the last field and decodes the collected strings in place. The reader holds pointers into the
 * record and the fields, so both must stay where they are until Decode has run. Each stage hands a
 * Failure up to ReadSiteDocument, which resets everything and picks the messages, so a half-read
 * site never reaches the caller.
 */
#include "site/password_scramble.h"
#include "site/site_document.h"
#include "site/site_document_layout.h"

#include "platform/archive.h"
#include "platform/text_codec.h"

namespace {

constexpr char kTooNewMessage[] = "このﾌｧｲﾙを読むには新しいﾊﾞｰｼﾞｮﾝのVeltraneが必要です。";
constexpr char kTooOldMessage[] =
    "ﾊﾞｰｼﾞｮﾝが古すぎるのでこのﾌｧｲﾙは読めません。新規作成してください。";
constexpr char kUnexpectedFormatMessage[] = "予期しないﾌｧｲﾙ形式です。";

enum class Failure { None, EndsEarly, TooNew, Format };

// Reads the fields of the file's schema into the record. Strings stay raw bytes until the marker
// at the end of the file says how they are encoded.
class FieldReader {
  public:
    FieldReader(ArchiveReader& in, std::uint16_t schema) : m_in(in), m_schema(schema) {}

    void Int(const char*, std::int32_t& value, int since) {
        std::uint32_t raw = 0;
        // A field newer than the file's schema consumes no bytes and keeps its default. With
        // schema 5, case_exempt_types (since 5) is read, while m_bPassive (since 6) is skipped.
        if (m_schema >= since && m_in.U32(raw))
            value = static_cast<std::int32_t>(raw);
    }
    void UInt(const char*, std::uint32_t& value) { m_in.U32(value); }
    void Port(const char*, std::uint16_t& port) {
        std::uint32_t raw = 0;
        // The file holds four bytes for a port and the low 16 bits are kept: 65557 becomes 21.
        if (m_in.U32(raw))
            port = static_cast<std::uint16_t>(raw & 0xFFFF);
    }
    void Text(const char*, std::string& text, int since) {
        if (m_schema >= since && m_in.String(text))
            m_texts.push_back(&text);
    }
    void Password(const char* name, std::string& text) {
        Text(name, text, 0);
        // Scrambling was applied to the encoded bytes, so it is undone before Decode. Text has
        // already queued the pointer, and the plain password is then decoded with the other
        // strings.
        if (!m_in.Failed())
            text = UnscramblePassword(text);
    }

    // Turns every string read into UTF-8; false when one is not valid in its encoding.
    bool Decode(bool utf8) const {
        for (std::string* text : m_texts) {
            std::string decoded;
            // UTF-8 text is just checked and stays as it is; code page 932 text is converted.
            if (utf8 ? !IsValidUtf8(*text) : !Cp932ToUtf8(*text, decoded))
                return false;
            if (!utf8)
                *text = std::move(decoded);
        }
        return true;
    }

  private:
    ArchiveReader& m_in;
    std::uint16_t m_schema;
    std::vector<std::string*> m_texts;
};

Failure ReadHeader(ArchiveReader& in, std::uint16_t& schema) {
    std::uint16_t tag = 0, nameLength = 0;
    std::string name;
    if (!in.U16(tag))
        return Failure::EndsEarly;
    if (tag != kSiteNewClassTag)
        return Failure::Format;
    if (!in.U16(schema) || !in.U16(nameLength))
        return Failure::EndsEarly;
    if (nameLength != kSiteClassName.size())
        return Failure::Format;
    if (!in.Raw(nameLength, name))
        return Failure::EndsEarly;
    if (name != kSiteClassName)
        return Failure::Format;
    // Compared last, so that a file of another kind is reported as a wrong format and not as too
    // new.
    return schema > kSiteSchema ? Failure::TooNew : Failure::None;
}

Failure ReadFields(const std::string& bytes, SiteRecord& record, SiteDocumentFields& doc) {
    ArchiveReader in(bytes);
    std::uint16_t schema = 0;
    if (const Failure header = ReadHeader(in, schema); header != Failure::None)
        return header;
    FieldReader fields(in, schema);
    VisitSiteDocument(record, doc, fields);
    // The visitor methods return nothing, so a read that failed during the walk is noticed here,
    // before the marker is looked at.
    if (in.Failed())
        return Failure::EndsEarly;
    std::uint32_t marker = 0;
    // Without a marker the value stays 0 and the strings are taken as code page 932, as with any
    // marker but 9. A capacity of 5 becomes 5242880 bytes.
    if (in.AtEnd()) {
        // The oldest form kept the capacity in megabytes.
        doc.capacity <<= 20;
    } else if (!in.U32(marker)) {
        // Bytes are left over, but fewer than the four of a marker.
        return Failure::Format;
    }
    return fields.Decode(marker == kSiteMarkerUtf8) ? Failure::None : Failure::Format;
}

std::vector<std::string> MessagesFor(Failure failure) {
    switch (failure) {
    case Failure::EndsEarly:
        // A file that stops before its last field is reported as too old; an empty file ends up
        // here too.
        return {kTooOldMessage, kUnexpectedFormatMessage};
    case Failure::TooNew:
        return {kTooNewMessage, kUnexpectedFormatMessage};
    default:
        return {kUnexpectedFormatMessage};
    }
}

} // namespace

void ResetToNewSite(SiteRecord& record, SiteDocumentFields& doc) {
    record = SiteRecord();
    doc = SiteDocumentFields();
}

bool ReadSiteDocument(const std::string& bytes, SiteRecord& record, SiteDocumentFields& doc,
                      std::vector<std::string>& messages) {
    messages.clear();
    // Needed before reading, because skipped fields keep whatever value they find.
    ResetToNewSite(record, doc);
    const Failure failure = ReadFields(bytes, record, doc);
    if (failure != Failure::None) {
        ResetToNewSite(record, doc);
        messages = MessagesFor(failure);
        return false;
    }
    doc.loaded = true;
    return true;
}
