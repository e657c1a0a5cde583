/*
 * Starts the built veltrane-sync program with --show and checks its exit status, its error output
 * and the JSON it prints for a site document. The documents are assembled as raw bytes with
 * RawSiteDocument, which lets the tests produce older, newer and damaged forms. A helper stores
 * the bytes in a temporary file and runs the program on it; the tests then compare either the
 * whole output or chosen members.
 */
#include "cli/raw_site_document.h"
#include "cli/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The result holds copies of the output, so it stays usable after the temporary folder is deleted
// on return.
ProgramResult Show(const std::string& bytes) {
    TempDir dir;
    WriteFile(dir / "site.vlt", bytes);
    return RunProgram("veltrane-sync", {"--show", dir / "site.vlt"});
}

// A member must fill a whole line, with its indent and closing comma, so a value that merely
// begins the same does not match. The last member of the object has no comma after it and cannot
// be checked this way.
void ExpectMembers(const std::string& json, const std::vector<std::string>& members) {
    for (const std::string& member : members)
        EXPECT_NE(json.find("\n  " + member + ",\n"), std::string::npos) << member << " in\n"
                                                                         << json;
}

} // namespace

TEST(ShowCommand, PrintsEveryFieldOfADefaultSite) {
    const ProgramResult r = Show(RawSiteDocument().Bytes());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Compares the text exactly, including order, indent and final newline, so adding or moving a
    // printed field means changing this list too.
    EXPECT_EQ(r.out, R"({
  "m_nAccessType": 1,
  "m_strProxyHost": "ftp-proxy",
  "m_nProxyPort": 8021,
  "m_strProxyBypass": "",
  "m_nConnectTimeout": 60000,
  "m_nConnectRetries": 5,
  "m_nConnectBackoff": 10000,
  "m_nControlTimeout": 60000,
  "m_nDataTimeout": 60000,
  "m_strHost": "",
  "m_nPort": 21,
  "m_strUser": "",
  "m_strPassword": "",
  "m_bPassive": 0,
  "cache_host_listings": 1,
  "local_folder": "",
  "host_folder": "",
  "reference_side": 0,
  "target_case": 0,
  "case_conversion": 0,
  "change_detection": 0,
  "reserved_1": 0,
  "reserved_3": 0,
  "reserved_4": 0,
  "reserved_2": 0,
  "no_copy_to_host": 0,
  "no_copy_to_local": 0,
  "no_delete_files": 0,
  "no_delete_directories": 0,
  "no_time_adjustment": 0,
  "time_difference": "veltrtdf.htm",
  "time_tolerance": 1,
  "cluster_size": 512,
  "lock_check": 0,
  "lock_file_name": "Veltrane.TransLock",
  "joint_work_port": 1024,
  "ascii_types": ".cgi;.pl;.log",
  "exclusion_file_name": "Veltrane.exclude.txt",
  "set_pc_clock": 0,
  "excluded_names": ".bak;.tmp;.cache;bin;cgi-bin;log;wswork",
  "case_exempt_types": ".class",
  "permission_types": ".cgi;.pl",
  "permission_number": 755,
  "ignore_transfer_errors": 0,
  "include_double_byte_names": 0,
  "registered_name": "",
  "purpose_index": 0,
  "capacity": 0,
  "next_site_path": "",
  "quit_when_no_next_site": 0,
  "transport": "FTP"
}
)");
}

TEST(ShowCommand, SchemaFiveKeepsTheDefaultsOfLaterFields) {
    RawSiteDocument raw = RawSiteDocument::Distinct();
    // Fields added after schema 5 must take defaults instead of the values in `raw`. The default
    // for case_exempt_types is ".java" here, while the default site above prints ".class".
    raw.schema = 5;
    // The name has to come out as UTF-8, with the quotes and the backslash escaped for JSON.
    raw.registeredName = "\x83\x54\x83\x43\x83\x67 \"A\"\\"; // サイト "A"\ in code page 932
    const ProgramResult r = Show(raw.Bytes());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ExpectMembers(r.out, {R"("m_bPassive": 0)", R"("case_exempt_types": ".java")",
                          R"("permission_types": ".cgi;.pl")", R"("permission_number": 755)",
                          R"("ignore_transfer_errors": 0)", R"("include_double_byte_names": 0)",
                          R"("m_strPassword": "********")", R"("reserved_2": 102)",
                          R"("registered_name": "サイト \"A\"\\")", R"("m_nPort": 2121)",
                          R"("capacity": 52428800)"});
}

TEST(ShowCommand, OldestFormLongPasswordAndLongString) {
    RawSiteDocument raw;
    raw.hasMarker = false;
    // This form counts the capacity in units of 1048576 bytes, so 2 is printed as 2097152.
    raw.capacity = 2;
    // A length of 300 does not fit in one byte, while the 254 of the host folder does, so both
    // sizes of string are read. The printed mask keeps its eight asterisks and does not reveal the
    // length.
    raw.password = std::string(300, 'p');
    raw.hostFolder = std::string(254, 'h');
    const ProgramResult r = Show(raw.Bytes());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ExpectMembers(r.out, {R"("capacity": 2097152)", R"("m_strPassword": "********")",
                          "\"host_folder\": \"" + raw.hostFolder + "\""});
}

// Both damaged documents give a specific message followed by the same general one, and nothing on
// standard output, so no half-printed JSON can be taken for a result.
TEST(ShowCommand, UnreadableDocumentsPrintTheirMessagesAndExitOne) {
    RawSiteDocument tooNew;
    tooNew.schema = 10;
    const std::string cut = RawSiteDocument::Distinct().Bytes().substr(0, 100);
    struct Case {
        const char* what;
        std::string bytes, err;
    } cases[] = {
        {"schema 10", tooNew.Bytes(),
         "このﾌｧｲﾙを読むには新しいﾊﾞｰｼﾞｮﾝのVeltraneが必要です。\n予期しないﾌｧｲﾙ形式です。\n"},
        {"cut short", cut,
         "ﾊﾞｰｼﾞｮﾝが古すぎるのでこのﾌｧｲﾙは読めません。新規作成してください。\n"
         "予期しないﾌｧｲﾙ形式です。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramResult r = Show(c.bytes);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }

    // A file that does not exist gives 5, apart from the 1 for one that cannot be understood;
    // --show without a document is a usage error, 2.
    const ProgramResult missing = RunProgram("veltrane-sync", {"--show", "no-such-site.vlt"});
    EXPECT_EQ(missing.exitCode, 5);
    EXPECT_NE(missing.err.find("no-such-site.vlt: "), std::string::npos) << missing.err;
    EXPECT_EQ(RunProgram("veltrane-sync", {"--show"}).exitCode, 2);
}
