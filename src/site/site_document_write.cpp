/*
 * Walks the field list twice: Cp932Check first finds out whether all strings fit code page 932,
 * then FieldWriter writes them in the encoding that follows from it. The file has one marker for
 * all its strings, so a single string that does not fit turns the whole document to UTF-8.
 */
#include "site/password_scramble.h"
#include "site/site_document.h"
#include "site/site_document_layout.h"

#include "platform/archive.h"
#include "platform/text_codec.h"

namespace {

// Finds out whether every string of the document can be written in code page 932.
class Cp932Check {
  public:
    void Int(const char*, const std::int32_t&, int) {}
    void UInt(const char*, const std::uint32_t&) {}
    void Port(const char*, const std::uint16_t&) {}
    void Text(const char*, const std::string& text, int) {
        std::string encoded;
        // After the first string that does not fit, the rest are no longer converted.
        m_fits = m_fits && Utf8ToCp932(text, encoded);
    }
    void Password(const char* name, const std::string& text) { Text(name, text, 0); }

    bool Fits() const { return m_fits; }

  private:
    bool m_fits = true;
};

// Writes every field, whatever schema introduced it.
class FieldWriter {
  public:
    FieldWriter(ArchiveWriter& out, bool utf8) : m_out(out), m_utf8(utf8) {}

    void Int(const char*, const std::int32_t& value, int) {
        m_out.U32(static_cast<std::uint32_t>(value));
    }
    void UInt(const char*, const std::uint32_t& value) { m_out.U32(value); }
    // Widened to four bytes, as the reader expects.
    void Port(const char*, const std::uint16_t& port) { m_out.U32(port); }
    void Text(const char*, const std::string& text, int) { m_out.String(Encode(text)); }
    void Password(const char*, const std::string& text) {
        // Encoded first, then scrambled; the reader undoes the two in reverse order.
        m_out.String(ScramblePassword(Encode(text)));
    }

  private:
    std::string Encode(const std::string& text) const {
        std::string encoded;
        if (m_utf8 || !Utf8ToCp932(text, encoded))
            return text;
        return encoded;
    }

    ArchiveWriter& m_out;
    bool m_utf8;
};

} // namespace

std::string WriteSiteDocument(const SiteRecord& record, const SiteDocumentFields& doc) {
    Cp932Check check;
    VisitSiteDocument(record, doc, check);
    ArchiveWriter out;
    out.U16(kSiteNewClassTag);
    // The current schema is written even for a document read from an older one, so the reader will
    // expect every field.
    out.U16(kSiteSchema);
    out.U16(static_cast<std::uint16_t>(kSiteClassName.size()));
    out.Raw(kSiteClassName);
    FieldWriter fields(out, !check.Fits());
    VisitSiteDocument(record, doc, fields);
    // Must follow the same check as the writer above, or the strings would be decoded in the wrong
    // encoding.
    out.U32(check.Fits() ? kSiteMarkerCp932 : kSiteMarkerUtf8);
    return out.Bytes();
}
