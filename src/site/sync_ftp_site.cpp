#include "site/sync_ftp_site.h"

CSyncFtpSite::CSyncFtpSite() {
    ResetToNew();
}

void CSyncFtpSite::ResetToNew() {
    m_strLocalFolder.clear();
    m_strHostFolder.clear();
    m_bCacheHostListings = 1;
    SetDefaults();
}

void CSyncFtpSite::SetDefaults() {
    CFtp::SetDefaults();
    m_nReferenceSide = 0;
    m_nTargetCase = 0;
    m_bCaseConversion = 0;
    m_strCaseExemptTypes = ".class";
    m_nChangeDetection = 0;
    m_nReserved1 = m_nReserved2 = m_nReserved3 = m_nReserved4 = 0;
    m_bNoCopyToHost = m_bNoCopyToLocal = m_bNoDeleteFiles = m_bNoDeleteDirs = 0;
    m_bNoTimeAdjust = 0;
    m_strTimeDifference = "veltrtdf.htm";
    m_nTimeTolerance = 1;
    m_nClusterSize = 512;
    m_bLockCheck = 0;
    m_strLockFileName = "Veltrane.TransLock";
    m_nJointWorkPort = 1024;
    m_strAsciiTypes = ".cgi;.pl;.log";
    m_strExclusionFileName = "Veltrane.exclude.txt";
    m_strExcludedNames = ".bak;.tmp;.cache;bin;cgi-bin;log;wswork";
    m_strPermissionTypes = ".cgi;.pl";
    m_nPermissionNumber = 755;
    m_bSetPcClock = 0;
    m_bIgnoreTransferErrors = 0;
    m_bIncludeDoubleByteNames = 0;
    ClearRunState();
}
