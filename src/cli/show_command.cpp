/*
 * Prints the settings of a site document as one JSON object. VisitSiteDocument hands the opened
 * settings to JsonFields, which passes them to the writer; output starts only when the object is
 * complete, so a failed open prints no JSON.
 */
#include "cli/show_command.h"

#include "cli/json_writer.h"
#include "cli/open_site.h"
#include "ftp/transport_scheme.h"
#include "site/site_document.h"
#include "site/site_document_layout.h"
#include "site/site_record.h"

#include <ostream>

namespace {

// The visitor for VisitSiteDocument, which calls these methods by name. It keeps a reference, so
// the writer must outlive it. The unnamed int arguments do not affect the JSON.
class JsonFields {
  public:
    explicit JsonFields(JsonObjectWriter& json) : m_json(json) {}

    void Int(const char* name, std::int32_t value, int) { m_json.Number(name, value); }
    void UInt(const char* name, std::uint32_t value) { m_json.Number(name, value); }
    void Port(const char* name, std::uint16_t value) { m_json.Number(name, value); }
    void Text(const char* name, const std::string& value, int) { m_json.String(name, value); }
    void Password(const char* name, const std::string& value) {
        // Eight asterisks whatever the length: the output tells that a password is stored, but not
        // how long it is.
        m_json.String(name, value.empty() ? "" : "********");
    }

  private:
    JsonObjectWriter& m_json;
};

} // namespace

int RunShowCommand(const ParsedOptions& options, TerminalStreams& streams) {
    SiteRecord record;
    SiteDocumentFields doc;
    if (const ExitStatus status =
            OpenSiteDocument(options.Positional().front(), record, doc, streams.err);
        status != kExitDone)
        return status;
    JsonObjectWriter json;
    JsonFields fields(json);
    // The casts select the visit of constant data, so showing cannot change the record.
    VisitSiteDocument(static_cast<const SiteRecord&>(record),
                      static_cast<const SiteDocumentFields&>(doc), fields);
    // The host field's scheme, spelt out.
    json.String("transport", TransportName(SplitHostScheme(record.connection.host).transport));
    streams.out << json.Finish();
    return kExitDone;
}
