/*
 * Checks which settings a site holds when new and after SetRecord, SetDefaults and ResetToNew.
 * SetDefaults puts the connection and the mirror rules back but leaves both folders and the cache
 * switch alone, while ResetToNew resets those as well. The first two tests go field by field
 * through ExpectDefaultRules; the last loads a record read from a document and compares whole
 * records.
 */
#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include "cli/raw_site_document.h"

#include <gtest/gtest.h>

namespace {

// Leaves out the two folders and the cache switch, since SetDefaults keeps whatever the caller had
// there; the tests check those themselves.
void ExpectDefaultRules(const CSyncFtpSite& s) {
    EXPECT_EQ(s.Connection().accessType, 1);
    EXPECT_EQ(s.Connection().proxyPort, 8021);
    EXPECT_EQ(s.Connection().connectTimeoutMs, 60000);
    EXPECT_EQ(s.Connection().connectRetries, 5);
    EXPECT_EQ(s.Connection().connectBackoffMs, 10000);
    EXPECT_EQ(s.Connection().port, 21);
    EXPECT_EQ(s.Connection().password, "");
    EXPECT_EQ(s.Mirror().referenceSide, 0);
    EXPECT_EQ(s.Mirror().targetCase, 0);
    EXPECT_EQ(s.Mirror().caseConversion, 0);
    EXPECT_EQ(s.Mirror().caseExemptTypes, ".class");
    EXPECT_EQ(s.Mirror().changeDetection, 0);
    // The fields are joined with OR, so the result is 0 only if each of them is 0; a reserved3
    // left at 7 would give 7.
    EXPECT_EQ(s.Mirror().reserved1 | s.Mirror().reserved2 | s.Mirror().reserved3 |
                  s.Mirror().reserved4,
              0);
    EXPECT_EQ(s.Mirror().noCopyToHost | s.Mirror().noCopyToLocal | s.Mirror().noDeleteFiles |
                  s.Mirror().noDeleteDirs | s.Mirror().noTimeAdjust,
              0);
    EXPECT_EQ(s.Mirror().timeDifference, "veltrtdf.htm");
    EXPECT_EQ(s.Mirror().timeTolerance, 1);
    EXPECT_EQ(s.Mirror().clusterSize, 512);
    EXPECT_EQ(s.Mirror().lockCheck, 0);
    EXPECT_EQ(s.Mirror().lockFileName, "Veltrane.TransLock");
    EXPECT_EQ(s.Mirror().jointWorkPort, 1024);
    EXPECT_EQ(s.Mirror().asciiTypes, ".cgi;.pl;.log");
    EXPECT_EQ(s.Mirror().exclusionFileName, "Veltrane.exclude.txt");
    EXPECT_EQ(s.Mirror().excludedNames, ".bak;.tmp;.cache;bin;cgi-bin;log;wswork");
    EXPECT_EQ(s.Mirror().permissionTypes, ".cgi;.pl");
    EXPECT_EQ(s.Mirror().permissionNumber, 755);
    EXPECT_EQ(s.Mirror().setPcClock | s.Mirror().ignoreTransferErrors |
                  s.Mirror().includeDoubleByteNames,
              0);
}

} // namespace

TEST(SiteRecord, NewSiteHasEmptyFoldersTheCacheOnAndEveryDefault) {
    CSyncFtpSite site;
    EXPECT_EQ(site.Mirror().localFolder, "");
    EXPECT_EQ(site.Mirror().hostFolder, "");
    EXPECT_EQ(site.m_bCacheHostListings, 1);
    ExpectDefaultRules(site);
}

TEST(SiteRecord, SetDefaultsKeepsTheFoldersAndTheCacheSwitch) {
    CSyncFtpSite site;
    site.Mirror().localFolder = "/home/u/www";
    site.Mirror().hostFolder = "public_html";
    site.m_bCacheHostListings = 0;
    site.Connection().host = "ftp.example.jp";
    site.Connection().password = "pw";
    // Values away from the defaults, so that a field missed by SetDefaults shows up: 700 against
    // 755, 7 against 0, 1 against 0.
    site.Mirror().permissionNumber = 700;
    site.Mirror().reserved3 = 7;
    site.Mirror().noDeleteDirs = 1;
    site.SetDefaults();
    EXPECT_EQ(site.Mirror().localFolder, "/home/u/www");
    EXPECT_EQ(site.Mirror().hostFolder, "public_html");
    EXPECT_EQ(site.m_bCacheHostListings, 0);
    EXPECT_EQ(site.Connection().host, "");
    ExpectDefaultRules(site);

    site.ResetToNew();
    EXPECT_EQ(site.Mirror().localFolder, "");
    EXPECT_EQ(site.m_bCacheHostListings, 1);
}

TEST(SiteRecord, EverySettingPassesThroughTheSiteAndSetDefaultsKeepsOnlyTheFoldersAndTheCache) {
    SiteRecord distinct;
    SiteDocumentFields doc;
    std::vector<std::string> messages;
    ASSERT_TRUE(ReadSiteDocument(RawSiteDocument::Distinct().Bytes(), distinct, doc, messages));
    // If the document held nothing but defaults, the comparisons below would pass even with a
    // setting lost on the way.
    ASSERT_NE(distinct, SiteRecord());

    CSyncFtpSite site;
    site.SetRecord(distinct);
    EXPECT_EQ(site.Record(), distinct);

    site.SetDefaults();
    // A new record with three settings copied in is what SetDefaults must leave; another setting
    // that survived would make the two differ.
    SiteRecord kept;
    kept.cacheHostListings = distinct.cacheHostListings;
    kept.mirror.localFolder = distinct.mirror.localFolder;
    kept.mirror.hostFolder = distinct.mirror.hostFolder;
    EXPECT_EQ(site.Record(), kept);

    site.ResetToNew();
    EXPECT_EQ(site.Record(), SiteRecord());
}
