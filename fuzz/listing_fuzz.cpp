// Listing replies, LIST and MLSD, with UTF-8 and code page 932 names: no entry may carry a name
// that leaves its folder.
#include "ftp/file_entry.h"
#include "ftp/listing_parser.h"
#include "fuzz_check.h"

#include <string_view>

namespace {

void CheckName(const std::string& name, bool cp932) {
    FUZZ_CHECK(!name.empty() && name != "." && name != "..");
    FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\0') == std::string::npos);
    if (!cp932)
        FUZZ_CHECK(name.find('\\') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    // Early 2024: year-less dates near New Year.
    constexpr std::int64_t kNow = 1704100000;
    for (const bool mlsd : {false, true})
        for (const bool cp932 : {false, true}) {
            CFileEntryList list;
            std::vector<std::string> badNames;
            ParseListing(reply, mlsd, kNow, list, badNames, cp932);
            for (int i = 0; i < list.GetCount(); ++i)
                CheckName(list[i].m_strName, cp932);
        }
    return 0;
}
