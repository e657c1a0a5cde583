/*
 * Moves settings between the sheet's flat data and the document and site they come from. One list
 * of field pairs serves both directions: an Exchanger, told the direction once, is applied to each
 * pair and assigns one way or the other. ExchangeSiteSheet runs the three lists, for the document,
 * the connection and the rules. A setting without a line in a list is neither shown nor written
 * back.
 */
#include "ui/site_new_data.h"

#include "site/site_document.h"
#include "site/sync_ftp_site.h"

namespace {
// Holds the direction, so the lists need no branch of their own and the two directions cannot
// cover different fields.
class Exchanger {
  public:
    explicit Exchanger(SheetCopy direction) : m_in(direction == SheetCopy::In) {}

    // The sheet's value always comes first and the stored one second; swapping them would reverse
    // the copy. Both are non-const references because either may be the target, and the casts let
    // the two sides differ in type.
    template <typename Sheet, typename Stored> void operator()(Sheet& sheet, Stored& stored) const {
        if (m_in) {
            sheet = static_cast<Sheet>(stored);
        } else {
            stored = static_cast<Stored>(sheet);
        }
    }

    // Seconds on the sheet, milliseconds in the session; copying in truncates.
    void Seconds(std::int32_t& sheet, std::int32_t& milliseconds) const {
        // 2500 ms comes in as 2 s, and 2 s goes back as 2000 ms, so a fraction of a second does
        // not survive the round trip. The product must fit 32 bits, which limits the sheet's value
        // to 2147483 s.
        if (m_in) {
            sheet = milliseconds / 1000;
        } else {
            milliseconds = sheet * 1000;
        }
    }

  private:
    bool m_in;
};

void ExchangeDocument(const Exchanger& x, SiteSheetData& data, SiteDocumentFields& doc) {
    x(data.registeredName, doc.registeredName);
    x(data.purposeIndex, doc.purposeIndex);
    x(data.capacity, doc.capacity);
    x(data.nextSitePath, doc.nextSitePath);
    x(data.quitWhenNoNextSite, doc.quitWhenNoNextSite);
}

void ExchangeSession(const Exchanger& x, SiteSheetData& data, CSyncFtpSite& site) {
    x(data.accessType, site.Connection().accessType);
    x(data.proxyHost, site.Connection().proxyHost);
    x(data.proxyPort, site.Connection().proxyPort);
    x(data.proxyBypass, site.Connection().proxyBypass);
    // Time-outs and the backoff go through Seconds; the retries between them are a plain count and
    // are copied unscaled.
    x.Seconds(data.connectTimeoutSeconds, site.Connection().connectTimeoutMs);
    x(data.connectRetries, site.Connection().connectRetries);
    x.Seconds(data.connectBackoffSeconds, site.Connection().connectBackoffMs);
    x.Seconds(data.controlTimeoutSeconds, site.Connection().controlTimeoutMs);
    x.Seconds(data.dataTimeoutSeconds, site.Connection().dataTimeoutMs);
    x(data.host, site.Connection().host);
    x(data.port, site.Connection().port);
    x(data.user, site.Connection().user);
    x(data.password, site.Connection().password);
    x(data.passive, site.Connection().passive);
    // The cache switch is a member of the site itself, not of its connection settings.
    x(data.cacheHostListings, site.m_bCacheHostListings);
}

// Pairs the sheet with the site's mirror settings. These include the values that
// ApplyPurposePreset sets, apart from the cache switch, which is exchanged with the session.
void ExchangeRules(const Exchanger& x, SiteSheetData& data, CSyncFtpSite& site) {
    x(data.localFolder, site.Mirror().localFolder);
    x(data.hostFolder, site.Mirror().hostFolder);
    x(data.referenceSide, site.Mirror().referenceSide);
    x(data.targetCase, site.Mirror().targetCase);
    x(data.caseConversion, site.Mirror().caseConversion);
    x(data.caseExemptTypes, site.Mirror().caseExemptTypes);
    x(data.changeDetection, site.Mirror().changeDetection);
    x(data.noCopyToHost, site.Mirror().noCopyToHost);
    x(data.noCopyToLocal, site.Mirror().noCopyToLocal);
    x(data.noDeleteFiles, site.Mirror().noDeleteFiles);
    x(data.noDeleteDirs, site.Mirror().noDeleteDirs);
    x(data.noTimeAdjust, site.Mirror().noTimeAdjust);
    x(data.timeDifference, site.Mirror().timeDifference);
    x(data.timeTolerance, site.Mirror().timeTolerance);
    x(data.clusterSize, site.Mirror().clusterSize);
    x(data.asciiTypes, site.Mirror().asciiTypes);
    x(data.exclusionFileName, site.Mirror().exclusionFileName);
    x(data.excludedNames, site.Mirror().excludedNames);
    x(data.permissionTypes, site.Mirror().permissionTypes);
    x(data.permissionNumber, site.Mirror().permissionNumber);
    x(data.setPcClock, site.Mirror().setPcClock);
    x(data.ignoreTransferErrors, site.Mirror().ignoreTransferErrors);
    x(data.includeDoubleByteNames, site.Mirror().includeDoubleByteNames);
}
} // namespace

// `data`, `doc` and `site` are all non-const because the direction decides which side is written.
// The three lists cover separate fields of `data`, so none overwrites what another has copied.
void ExchangeSiteSheet(SiteSheetData& data, SiteDocumentFields& doc, CSyncFtpSite& site,
                       SheetCopy direction) {
    const Exchanger x(direction);
    ExchangeDocument(x, data, doc);
    ExchangeSession(x, data, site);
    ExchangeRules(x, data, site);
}
