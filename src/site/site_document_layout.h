#pragma once

#include "site/site_document.h"
#include "site/site_record.h"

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
// list. `Record` and `Doc` may be const. The visitor answers:
//   Int(name, int32&, since), UInt(name, uint32&), Port(name, uint16&),
//   Text(name, std::string&, since), Password(name, std::string&)
template <class Record, class Doc, class Visitor>
void VisitSiteDocument(Record& record, Doc& doc, Visitor& v) {
    static_assert(std::is_same_v<std::remove_const_t<Record>, SiteRecord>);
    static_assert(std::is_same_v<std::remove_const_t<Doc>, SiteDocumentFields>);
    v.Int("m_nAccessType", record.connection.accessType, 0);
    v.Text("m_strProxyHost", record.connection.proxyHost, 0);
    v.Int("m_nProxyPort", record.connection.proxyPort, 0);
    v.Text("m_strProxyBypass", record.connection.proxyBypass, 0);
    v.Int("m_nConnectTimeout", record.connection.connectTimeoutMs, 0);
    v.Int("m_nConnectRetries", record.connection.connectRetries, 0);
    v.Int("m_nConnectBackoff", record.connection.connectBackoffMs, 0);
    v.Int("m_nControlTimeout", record.connection.controlTimeoutMs, 0);
    v.Int("m_nDataTimeout", record.connection.dataTimeoutMs, 0);
    v.Text("m_strHost", record.connection.host, 0);
    v.Port("m_nPort", record.connection.port);
    v.Text("m_strUser", record.connection.user, 0);
    v.Password("m_strPassword", record.connection.password);
    v.Int("m_bPassive", record.connection.passive, 6);

    v.Int("cache_host_listings", record.cacheHostListings, 0);

    v.Text("local_folder", record.mirror.localFolder, 0);
    v.Text("host_folder", record.mirror.hostFolder, 0);
    v.Int("reference_side", record.mirror.referenceSide, 0);
    v.Int("target_case", record.mirror.targetCase, 0);
    v.Int("case_conversion", record.mirror.caseConversion, 0);
    v.Int("change_detection", record.mirror.changeDetection, 0);
    v.Int("reserved_1", record.mirror.reserved1, 0);
    v.Int("reserved_3", record.mirror.reserved3, 0);
    v.Int("reserved_4", record.mirror.reserved4, 0);
    v.Int("reserved_2", record.mirror.reserved2, 0);
    v.Int("no_copy_to_host", record.mirror.noCopyToHost, 0);
    v.Int("no_copy_to_local", record.mirror.noCopyToLocal, 0);
    v.Int("no_delete_files", record.mirror.noDeleteFiles, 0);
    v.Int("no_delete_directories", record.mirror.noDeleteDirs, 0);
    v.Int("no_time_adjustment", record.mirror.noTimeAdjust, 0);
    v.Text("time_difference", record.mirror.timeDifference, 0);
    v.Int("time_tolerance", record.mirror.timeTolerance, 0);
    v.Int("cluster_size", record.mirror.clusterSize, 0);
    v.Int("lock_check", record.mirror.lockCheck, 0);
    v.Text("lock_file_name", record.mirror.lockFileName, 0);
    v.Int("joint_work_port", record.mirror.jointWorkPort, 0);
    v.Text("ascii_types", record.mirror.asciiTypes, 0);
    v.Text("exclusion_file_name", record.mirror.exclusionFileName, 0);
    v.Int("set_pc_clock", record.mirror.setPcClock, 0);
    v.Text("excluded_names", record.mirror.excludedNames, 0);
    v.Text("case_exempt_types", record.mirror.caseExemptTypes, 5);
    v.Text("permission_types", record.mirror.permissionTypes, 7);
    v.Int("permission_number", record.mirror.permissionNumber, 7);
    v.Int("ignore_transfer_errors", record.mirror.ignoreTransferErrors, 8);
    v.Int("include_double_byte_names", record.mirror.includeDoubleByteNames, 9);

    v.Text("registered_name", doc.registeredName, 0);
    v.Int("purpose_index", doc.purposeIndex, 0);
    v.UInt("capacity", doc.capacity);
    v.Text("next_site_path", doc.nextSitePath, 0);
    v.Int("quit_when_no_next_site", doc.quitWhenNoNextSite, 0);
}
