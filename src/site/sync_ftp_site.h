#pragma once

#include "site/virtual_ftp_site.h"

#include <cstdint>
#include <string>

// One registered site: the mirror's folders and the rules of a transfer, on top of the host
// cache and the FTP session that hold the cache switch and the connection settings.
class CSyncFtpSite : public VirtualFTPSite {
  public:
    CSyncFtpSite();

    // Every setting back to its default, the session's first. The two folders keep their
    // values and the cache switch is left alone.
    void SetDefaults();
    // Back to the state of a newly created site: folders empty, cache on, every default.
    void ResetToNew();

    // Local root of the mirror; the cache file lives in it.
    std::string m_strLocalFolder;
    // Host root, absolute or relative to the login folder; empty is the login folder.
    std::string m_strHostFolder;
    // 0 the local PC (upload mirror), 1 the host (download mirror), 2 black hole (upload only).
    std::int32_t m_nReferenceSide;
    // 0 lower case, 1 upper case.
    std::int32_t m_nTargetCase;
    // Convert names to the target case on transfer; also matches names ignoring case.
    std::int32_t m_bCaseConversion;
    // Type keys whose names are never case-converted.
    std::string m_strCaseExemptTypes;
    // 0 by modification times, 1 by the local file's archive attribute.
    std::int32_t m_nChangeDetection;
    // Carried through reading, writing and the wizard; nothing acts on them.
    std::int32_t m_nReserved1;
    std::int32_t m_nReserved2;
    std::int32_t m_nReserved3;
    std::int32_t m_nReserved4;
    std::int32_t m_bNoCopyToHost;
    std::int32_t m_bNoCopyToLocal;
    std::int32_t m_bNoDeleteFiles;
    std::int32_t m_bNoDeleteDirs;
    // No adjusting of local file times after a transfer.
    std::int32_t m_bNoTimeAdjust;
    // The probe file's name, or a signed number of hours such as "-9.0"; empty: no difference.
    std::string m_strTimeDifference;
    // Minutes below which two modification times count as equal.
    std::int32_t m_nTimeTolerance;
    // Bytes; each host file counts as its size rounded up to a multiple of it.
    std::int32_t m_nClusterSize;
    std::int32_t m_bLockCheck;
    std::string m_strLockFileName;
    // Carried through; nothing acts on it.
    std::int32_t m_nJointWorkPort;
    // Type keys transferred in ASCII mode; every other file goes in binary mode.
    std::string m_strAsciiTypes;
    std::string m_strExclusionFileName;
    // Type keys and whole names that are never transferred or deleted.
    std::string m_strExcludedNames;
    // Type keys whose host permissions are set after each upload, and the number sent.
    std::string m_strPermissionTypes;
    std::int32_t m_nPermissionNumber;
    // Also set the PC clock from the host's clock after measuring the difference.
    std::int32_t m_bSetPcClock;
    // A failed copy does not end the transfer.
    std::int32_t m_bIgnoreTransferErrors;
    // Do not skip names that fail the plain-name test.
    std::int32_t m_bIncludeDoubleByteNames;
};
