// Local links of a page: each is found where it stands, and its relative form, if any, stays
// inside the site's folder.
#include "fuzz_check.h"
#include "tools/local_links.h"
#include "tools/page_encoding.h"

namespace {

// "name:" before any "/" would be read as a scheme.
bool StartsWithScheme(std::string_view path) {
    const std::size_t colon = path.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        path.substr(0, colon).find('/') != path.npos)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = path[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

// A relative link from a page at the site's root, followed segment by segment, never climbs
// above the root.
bool StaysInSite(const std::string& relative) {
    const std::string path = relative.substr(0, relative.find_first_of("?#"));
    if (path.starts_with('/') || StartsWithScheme(path))
        return false;
    int depth = 0;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment(path.data() + start, end - start);
        depth += segment == ".." ? -1 : (segment.empty() || segment == "." ? 0 : 1);
        if (depth < 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string encoding = DetectPageEncoding(bytes);
    for (const LocalLinkValue& link : FindLocalLinks(bytes, encoding)) {
        FUZZ_CHECK(link.offset <= bytes.size() && link.length <= bytes.size() - link.offset);
        std::string reason;
        const std::string relative =
            RelativeLink(link.value, "/site/index.htm", "/site/", encoding, reason);
        FUZZ_CHECK(relative.empty() || StaysInSite(relative));
    }
    return 0;
}
