#include "site/sync_ftp_site.h"

#include <gtest/gtest.h>

namespace {

void ExpectDefaultRules(const CSyncFtpSite& s) {
    EXPECT_EQ(s.m_nAccessType, 1);
    EXPECT_EQ(s.m_nProxyPort, 8021);
    EXPECT_EQ(s.m_nConnectTimeout, 60000);
    EXPECT_EQ(s.m_nConnectRetries, 5);
    EXPECT_EQ(s.m_nConnectBackoff, 10000);
    EXPECT_EQ(s.m_nPort, 21);
    EXPECT_EQ(s.m_strPassword, "");
    EXPECT_EQ(s.m_nReferenceSide, 0);
    EXPECT_EQ(s.m_nTargetCase, 0);
    EXPECT_EQ(s.m_bCaseConversion, 0);
    EXPECT_EQ(s.m_strCaseExemptTypes, ".class");
    EXPECT_EQ(s.m_nChangeDetection, 0);
    EXPECT_EQ(s.m_nReserved1 | s.m_nReserved2 | s.m_nReserved3 | s.m_nReserved4, 0);
    EXPECT_EQ(s.m_bNoCopyToHost | s.m_bNoCopyToLocal | s.m_bNoDeleteFiles | s.m_bNoDeleteDirs |
                  s.m_bNoTimeAdjust,
              0);
    EXPECT_EQ(s.m_strTimeDifference, "veltrtdf.htm");
    EXPECT_EQ(s.m_nTimeTolerance, 1);
    EXPECT_EQ(s.m_nClusterSize, 512);
    EXPECT_EQ(s.m_bLockCheck, 0);
    EXPECT_EQ(s.m_strLockFileName, "Veltrane.TransLock");
    EXPECT_EQ(s.m_nJointWorkPort, 1024);
    EXPECT_EQ(s.m_strAsciiTypes, ".cgi;.pl;.log");
    EXPECT_EQ(s.m_strExclusionFileName, "Veltrane.exclude.txt");
    EXPECT_EQ(s.m_strExcludedNames, ".bak;.tmp;.cache;bin;cgi-bin;log;wswork");
    EXPECT_EQ(s.m_strPermissionTypes, ".cgi;.pl");
    EXPECT_EQ(s.m_nPermissionNumber, 755);
    EXPECT_EQ(s.m_bSetPcClock | s.m_bIgnoreTransferErrors | s.m_bIncludeDoubleByteNames, 0);
}

} // namespace

TEST(SiteRecord, NewSiteHasEmptyFoldersTheCacheOnAndEveryDefault) {
    CSyncFtpSite site;
    EXPECT_EQ(site.m_strLocalFolder, "");
    EXPECT_EQ(site.m_strHostFolder, "");
    EXPECT_EQ(site.m_bCacheHostListings, 1);
    ExpectDefaultRules(site);
}

TEST(SiteRecord, SetDefaultsKeepsTheFoldersAndTheCacheSwitch) {
    CSyncFtpSite site;
    site.m_strLocalFolder = "/home/u/www";
    site.m_strHostFolder = "public_html";
    site.m_bCacheHostListings = 0;
    site.m_strHost = "ftp.example.jp";
    site.m_strPassword = "pw";
    site.m_nPermissionNumber = 700;
    site.m_nReserved3 = 7;
    site.m_bNoDeleteDirs = 1;
    site.SetDefaults();
    EXPECT_EQ(site.m_strLocalFolder, "/home/u/www");
    EXPECT_EQ(site.m_strHostFolder, "public_html");
    EXPECT_EQ(site.m_bCacheHostListings, 0);
    EXPECT_EQ(site.m_strHost, "");
    ExpectDefaultRules(site);

    site.ResetToNew();
    EXPECT_EQ(site.m_strLocalFolder, "");
    EXPECT_EQ(site.m_bCacheHostListings, 1);
}
