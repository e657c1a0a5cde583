/*
 * Looks up a library version in a table of thresholds and returns the date-fault switches and
 * notice of the first row it reaches. A version below every threshold leaves both switches off and
 * the notice empty.
 */
#include "app/version_check.h"

namespace {

struct VersionRow {
    const char* threshold;
    const char* notice;
    bool fault2;
};

// Rows must stay in descending order, since the search stops at the first threshold not above the
// version. "00005.00050.00000.00000" is below the first row and takes the second.
constexpr VersionRow kRows[] = {
    {"00006.00000.00000.00000", "このコンピュータにはIE6がインストールされています。", true},
    {"00005.00000.02614.03500",
     "このコンピュータにはWindows98 SEに付属のIE5がインストールされています。\n"
     "WININET.DLLの日付障害(1)(2)に対応させます。",
     true},
    {"00005.00000.02516.01900",
     "このコンピュータにはWindows2000 Beta3に付属のIE5がインストールされています。\n"
     "WININET.DLLの日付障害(1)(2)に対応させます。",
     true},
    {"00005.00000.02314.01003",
     "このコンピュータにはOffice2000がインストールされています。\n"
     "WININET.DLLの日付障害(1)(2)に対応させます。",
     true},
    {"00005.00000.02014.00213",
     "このコンピュータにはInternetExplorer5がインストールされています。\n"
     "WININET.DLLの日付障害(1)(2)に対応させます。",
     true},
    {"00004.00072.03110.00000",
     "このコンピュータにはIE4.01 SP1がインストールされています。\n"
     "WININET.DLLの日付障害(1)に対応させます。",
     false},
    {"00004.00072.02106.00005",
     "このコンピュータにはIE4.0がインストールされています。\n"
     "WININET.DLLの日付障害(1)に対応させます。",
     false},
};

} // namespace

LibraryVersionCheck CheckLibraryVersion(const std::string& current, const std::string& previous) {
    LibraryVersionCheck check;
    if (current.empty())
        return check;
    for (const VersionRow& row : kRows) {
        if (current < row.threshold)
            continue;
        check.dateFault1 = true;
        check.dateFault2 = row.fault2;
        // The switches are set at each call, but the notice only when the version differs from the
        // stored one.
        if (current != previous)
            check.notice = row.notice;
        break;
    }
    return check;
}
