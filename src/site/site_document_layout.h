#pragma once

#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

// The object header that names the site class, and the document format markers: 8 for strings
// in code page 932, 9 for strings in UTF-8. Older files hold 1, the oldest none.
constexpr std::uint16_t kSiteNewClassTag = 0xFFFF;
constexpr std::uint16_t kSiteSchema = 9;
constexpr std::string_view kSiteClassName = "CSyncFtpSite";
constexpr std::uint32_t kSiteMarkerCp932 = 8;
constexpr std::uint32_t kSiteMarkerUtf8 = 9;

// The persisted fields of a site document in their order in the file, each with its name and
// the first schema that holds it. Reading, writing and showing a document all walk this one
// list. `Site` and `Doc` may be const. The visitor answers:
//   Int(name, int32&, since), UInt(name, uint32&), Port(name, uint16&),
//   Text(name, std::string&, since), Password(name, std::string&)
template <class Site, class Doc, class Visitor>
void VisitSiteDocument(Site& site, Doc& doc, Visitor& v) {
    static_assert(std::is_same_v<std::remove_const_t<Site>, CSyncFtpSite>);
    static_assert(std::is_same_v<std::remove_const_t<Doc>, SiteDocumentFields>);
    v.Int("m_nAccessType", site.m_nAccessType, 0);
    v.Text("m_strProxyHost", site.m_strProxyHost, 0);
    v.Int("m_nProxyPort", site.m_nProxyPort, 0);
    v.Text("m_strProxyBypass", site.m_strProxyBypass, 0);
    v.Int("m_nConnectTimeout", site.m_nConnectTimeout, 0);
    v.Int("m_nConnectRetries", site.m_nConnectRetries, 0);
    v.Int("m_nConnectBackoff", site.m_nConnectBackoff, 0);
    v.Int("m_nControlTimeout", site.m_nControlTimeout, 0);
    v.Int("m_nDataTimeout", site.m_nDataTimeout, 0);
    v.Text("m_strHost", site.m_strHost, 0);
    v.Port("m_nPort", site.m_nPort);
    v.Text("m_strUser", site.m_strUser, 0);
    v.Password("m_strPassword", site.m_strPassword);
    v.Int("m_bPassive", site.m_bPassive, 6);

    v.Int("cache_host_listings", site.m_bCacheHostListings, 0);

    v.Text("local_folder", site.m_strLocalFolder, 0);
    v.Text("host_folder", site.m_strHostFolder, 0);
    v.Int("reference_side", site.m_nReferenceSide, 0);
    v.Int("target_case", site.m_nTargetCase, 0);
    v.Int("case_conversion", site.m_bCaseConversion, 0);
    v.Int("change_detection", site.m_nChangeDetection, 0);
    v.Int("reserved_1", site.m_nReserved1, 0);
    v.Int("reserved_3", site.m_nReserved3, 0);
    v.Int("reserved_4", site.m_nReserved4, 0);
    v.Int("reserved_2", site.m_nReserved2, 0);
    v.Int("no_copy_to_host", site.m_bNoCopyToHost, 0);
    v.Int("no_copy_to_local", site.m_bNoCopyToLocal, 0);
    v.Int("no_delete_files", site.m_bNoDeleteFiles, 0);
    v.Int("no_delete_directories", site.m_bNoDeleteDirs, 0);
    v.Int("no_time_adjustment", site.m_bNoTimeAdjust, 0);
    v.Text("time_difference", site.m_strTimeDifference, 0);
    v.Int("time_tolerance", site.m_nTimeTolerance, 0);
    v.Int("cluster_size", site.m_nClusterSize, 0);
    v.Int("lock_check", site.m_bLockCheck, 0);
    v.Text("lock_file_name", site.m_strLockFileName, 0);
    v.Int("joint_work_port", site.m_nJointWorkPort, 0);
    v.Text("ascii_types", site.m_strAsciiTypes, 0);
    v.Text("exclusion_file_name", site.m_strExclusionFileName, 0);
    v.Int("set_pc_clock", site.m_bSetPcClock, 0);
    v.Text("excluded_names", site.m_strExcludedNames, 0);
    v.Text("case_exempt_types", site.m_strCaseExemptTypes, 5);
    v.Text("permission_types", site.m_strPermissionTypes, 7);
    v.Int("permission_number", site.m_nPermissionNumber, 7);
    v.Int("ignore_transfer_errors", site.m_bIgnoreTransferErrors, 8);
    v.Int("include_double_byte_names", site.m_bIncludeDoubleByteNames, 9);

    v.Text("registered_name", doc.registeredName, 0);
    v.Int("purpose_index", doc.purposeIndex, 0);
    v.UInt("capacity", doc.capacity);
    v.Text("next_site_path", doc.nextSitePath, 0);
    v.Int("quit_when_no_next_site", doc.quitWhenNoNextSite, 0);
}
