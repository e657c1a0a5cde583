#pragma once

#include <cstdint>
#include <string>

class CSyncFtpSite;
struct SiteDocumentFields;

// What the site sheet edits: a copy of the document's and the site's settings that its pages
// show. The session's time-outs are whole seconds here, milliseconds in the session. Settings
// no page shows (the lock check, its file and port, the reserved values) are not copied, so
// the site keeps them as they are.
struct SiteSheetData {
    // The document's fields.
    std::string registeredName;
    std::int32_t purposeIndex = 0;
    std::uint32_t capacity = 0;
    std::string nextSitePath;
    std::int32_t quitWhenNoNextSite = 0;

    // The session's connection settings.
    std::int32_t accessType = 1;
    std::string proxyHost;
    std::int32_t proxyPort = 0;
    std::string proxyBypass;
    std::int32_t connectTimeoutSeconds = 0;
    std::int32_t connectRetries = 0;
    std::int32_t connectBackoffSeconds = 0;
    std::int32_t controlTimeoutSeconds = 0;
    std::int32_t dataTimeoutSeconds = 0;
    std::string host;
    std::int32_t port = 21;
    std::string user;
    std::string password;
    std::int32_t passive = 0;

    std::int32_t cacheHostListings = 1;

    // The site's rules.
    std::string localFolder;
    std::string hostFolder;
    std::int32_t referenceSide = 0;
    std::int32_t targetCase = 0;
    std::int32_t caseConversion = 0;
    std::string caseExemptTypes;
    std::int32_t changeDetection = 0;
    std::int32_t noCopyToHost = 0;
    std::int32_t noCopyToLocal = 0;
    std::int32_t noDeleteFiles = 0;
    std::int32_t noDeleteDirs = 0;
    std::int32_t noTimeAdjust = 0;
    std::string timeDifference;
    std::int32_t timeTolerance = 1;
    std::int32_t clusterSize = 512;
    std::string asciiTypes;
    std::string exclusionFileName;
    std::string excludedNames;
    std::string permissionTypes;
    std::int32_t permissionNumber = 755;
    std::int32_t setPcClock = 0;
    std::int32_t ignoreTransferErrors = 0;
    std::int32_t includeDoubleByteNames = 0;
};

enum class SheetCopy { In, Back };

// Copies the document and the site into the sheet's data (In), or the data back into them
// (Back). Copying in never changes the document or the site, copying back never the data.
void ExchangeSiteSheet(SiteSheetData& data, SiteDocumentFields& doc, CSyncFtpSite& site,
                       SheetCopy direction);
