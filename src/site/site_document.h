#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SiteRecord;

// The document's own share of a site document, beside the site's record.
struct SiteDocumentFields {
    std::string registeredName;
    // The purpose chosen in the wizard, 0 to 7.
    std::int32_t purposeIndex = 0;
    // Disk capacity of the host account in bytes; 0 means no limit.
    std::uint32_t capacity = 0;
    // The site document to open and run after a successful transfer.
    std::string nextSitePath;
    // End the program after a successful transfer when there is no next site.
    std::int32_t quitWhenNoNextSite = 0;
    // Set once a document has been read or a new site registered; never stored.
    bool loaded = false;
};

// Puts the record and the fields back to a new, empty, unloaded site.
void ResetToNewSite(SiteRecord& record, SiteDocumentFields& doc);

// Reads a whole site document. Fields the document's schema does not hold keep the defaults of
// a new site. On failure the record and fields are those of a new empty site and `messages`
// holds what to show, in order.
bool ReadSiteDocument(const std::string& bytes, SiteRecord& record, SiteDocumentFields& doc,
                      std::vector<std::string>& messages);

// The document in the current schema; its strings are code page 932, or all UTF-8 when one of
// them cannot be written in code page 932.
std::string WriteSiteDocument(const SiteRecord& record, const SiteDocumentFields& doc);

enum class SiteFileError { None, FileSystem, Format };

// ReadSiteDocument on a file's contents. A file that cannot be read is a FileSystem error with
// its reason and the open failure in `messages`; the record is then reset as well.
bool LoadSiteDocument(const std::string& path, SiteRecord& record, SiteDocumentFields& doc,
                      std::vector<std::string>& messages, SiteFileError* error = nullptr);

// Writes the document to `path` through a temporary file in the same folder, so a failed save
// leaves the previous file as it was. On failure `messages` says why.
bool SaveSiteDocument(const std::string& path, const SiteRecord& record,
                      const SiteDocumentFields& doc, std::vector<std::string>& messages);
