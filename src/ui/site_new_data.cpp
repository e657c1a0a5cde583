#include "ui/site_new_data.h"

#include "site/site_document.h"
#include "site/sync_ftp_site.h"

namespace {
class Exchanger {
  public:
    explicit Exchanger(SheetCopy direction) : m_in(direction == SheetCopy::In) {}

    template <typename Sheet, typename Stored> void operator()(Sheet& sheet, Stored& stored) const {
        if (m_in) {
            sheet = static_cast<Sheet>(stored);
        } else {
            stored = static_cast<Stored>(sheet);
        }
    }

    // Seconds on the sheet, milliseconds in the session; copying in truncates.
    void Seconds(std::int32_t& sheet, std::int32_t& milliseconds) const {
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
    x(data.accessType, site.m_nAccessType);
    x(data.proxyHost, site.m_strProxyHost);
    x(data.proxyPort, site.m_nProxyPort);
    x(data.proxyBypass, site.m_strProxyBypass);
    x.Seconds(data.connectTimeoutSeconds, site.m_nConnectTimeout);
    x(data.connectRetries, site.m_nConnectRetries);
    x.Seconds(data.connectBackoffSeconds, site.m_nConnectBackoff);
    x.Seconds(data.controlTimeoutSeconds, site.m_nControlTimeout);
    x.Seconds(data.dataTimeoutSeconds, site.m_nDataTimeout);
    x(data.host, site.m_strHost);
    x(data.port, site.m_nPort);
    x(data.user, site.m_strUser);
    x(data.password, site.m_strPassword);
    x(data.passive, site.m_bPassive);
    x(data.cacheHostListings, site.m_bCacheHostListings);
}

void ExchangeRules(const Exchanger& x, SiteSheetData& data, CSyncFtpSite& site) {
    x(data.localFolder, site.m_strLocalFolder);
    x(data.hostFolder, site.m_strHostFolder);
    x(data.referenceSide, site.m_nReferenceSide);
    x(data.targetCase, site.m_nTargetCase);
    x(data.caseConversion, site.m_bCaseConversion);
    x(data.caseExemptTypes, site.m_strCaseExemptTypes);
    x(data.changeDetection, site.m_nChangeDetection);
    x(data.noCopyToHost, site.m_bNoCopyToHost);
    x(data.noCopyToLocal, site.m_bNoCopyToLocal);
    x(data.noDeleteFiles, site.m_bNoDeleteFiles);
    x(data.noDeleteDirs, site.m_bNoDeleteDirs);
    x(data.noTimeAdjust, site.m_bNoTimeAdjust);
    x(data.timeDifference, site.m_strTimeDifference);
    x(data.timeTolerance, site.m_nTimeTolerance);
    x(data.clusterSize, site.m_nClusterSize);
    x(data.asciiTypes, site.m_strAsciiTypes);
    x(data.exclusionFileName, site.m_strExclusionFileName);
    x(data.excludedNames, site.m_strExcludedNames);
    x(data.permissionTypes, site.m_strPermissionTypes);
    x(data.permissionNumber, site.m_nPermissionNumber);
    x(data.setPcClock, site.m_bSetPcClock);
    x(data.ignoreTransferErrors, site.m_bIgnoreTransferErrors);
    x(data.includeDoubleByteNames, site.m_bIncludeDoubleByteNames);
}
} // namespace

void ExchangeSiteSheet(SiteSheetData& data, SiteDocumentFields& doc, CSyncFtpSite& site,
                       SheetCopy direction) {
    const Exchanger x(direction);
    ExchangeDocument(x, data, doc);
    ExchangeSession(x, data, site);
    ExchangeRules(x, data, site);
}
