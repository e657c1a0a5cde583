/*
 * Sorts a page's link into network, site, outside or ignored targets. ResolveLink first applies
 * the page's base, either by joining URLs through libcurl or by moving the folder that relative
 * paths start from. It then looks for a scheme, and only a reference without one goes on to
 * LocalTarget, which decodes the path and splits it into names. The order matters: query and
 * fragment are cut before decoding, and decoding comes before the split, so an escaped "?" stays
 * in its name while an escaped ".." still climbs.
 */
#include "tools/link_target.h"

#include "platform/text_codec.h"
#include "platform/text_utils.h"
#include "tools/page_encoding.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// `reference` resolved against the absolute URL `base` (RFC 3986); empty when either is bad.
std::string JoinUrl(const std::string& base, const std::string& reference) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // Setting a URL on a handle that already holds one resolves the new text against it, so the
    // base must go first. Each call returns zero on success, hence any other value ends here.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) ||
        curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME))
        return {};
    char* joined = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &joined, 0) != CURLUE_OK)
        return {};
    std::string result = joined;
    // libcurl allocated this string, so curl_free has to release it once the copy is made.
    curl_free(joined);
    return result;
}

std::string WithoutFragment(const std::string& link) {
    return link.substr(0, link.find('#'));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

std::string PercentDecodePath(const std::string& text, const std::string& pageEncoding) {
    std::string bytes;
    bool decoded = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%41" gives 4 * 16 + 1 = 65, "A". An escape that is cut short or has a wrong digit, such
        // as "%4" at the end, is kept as plain text.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
            decoded = true;
        } else {
            bytes += text[i];
        }
    }
    if (!decoded || IsValidUtf8(bytes) || pageEncoding.empty() || pageEncoding == "UTF-8")
        return bytes;
    return DecodePage(bytes, pageEncoding);
}

bool NormalSegments(const std::string& path, std::vector<std::string>& segments) {
    std::string rest = path;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t slash = rest.find('/', start);
        const std::string segment =
            rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "..") {
            // A false return leaves `segments` partly filled. "a/../b" gives b alone, while
            // "a/../../b" fails at the second "..".
            if (segments.empty())
                return false;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

namespace {

// Asked of the path before it is normalised, because NormalSegments drops the trailing slash and
// dots that show a folder.
bool EndsInFolder(const std::string& path) {
    return path.empty() || path.ends_with('/') || path.ends_with("/.") || path.ends_with("/..") ||
           path == "." || path == "..";
}

std::string FolderOf(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "page.htm" yields an empty
    // folder.
    return path.substr(0, path.rfind('/') + 1);
}

// `folder` is the page's folder from the site's root, empty or ending in "/".
LinkTarget LocalTarget(const std::string& path, const std::string& folder,
                       const std::string& pageEncoding) {
    LinkTarget target;
    const std::string joined = path.starts_with('/') ? path : "/" + folder + path;
    const std::string decoded = PercentDecodePath(joined, pageEncoding);
    if (!NormalSegments(decoded, target.segments)) {
        target.kind = LinkTarget::Outside;
        return target;
    }
    target.kind = LinkTarget::Local;
    target.folder = EndsInFolder(decoded);
    return target;
}

bool IsNetworkScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "gopher" ||
           scheme == "file";
}

} // namespace

std::string UrlScheme(const std::string& link) {
    std::size_t i = 0;
    while (i < link.size() && (std::isalnum(static_cast<unsigned char>(link[i])) ||
                               link[i] == '+' || link[i] == '-' || link[i] == '.'))
        ++i;
    if (i < 2 || i >= link.size() || link[i] != ':' ||
        !std::isalpha(static_cast<unsigned char>(link[0])))
        return {};
    return AsciiLower(link.substr(0, i));
}

LinkTarget ResolveLink(const std::string& link, const std::string& pagePath,
                       const std::string& baseHref, const std::string& pageEncoding) {
    LinkTarget target;
    if (link.empty() || link.starts_with('#'))
        return target;
    std::string reference = link;
    std::string folder = FolderOf(pagePath);
    // A join that fails leaves the reference empty, which ends below as Ignored. For a page in
    // dir/, a base of "sub/x.htm" makes the folder "dir/sub/", and "/sub/x.htm" makes it "sub/".
    if (!UrlScheme(baseHref).empty() && UrlScheme(link).empty())
        reference = JoinUrl(baseHref, link);
    else if (!baseHref.empty() && UrlScheme(baseHref).empty())
        // A base given as a path moves the page's folder within the site.
        folder = FolderOf(baseHref.starts_with('/') ? baseHref.substr(1) : folder + baseHref);
    if (reference.starts_with("//"))
        reference = "http:" + reference;
    const std::string scheme = UrlScheme(reference);
    if (!scheme.empty()) {
        if (!IsNetworkScheme(scheme))
            return target;
        target.kind = LinkTarget::External;
        target.url = WithoutFragment(reference);
        return target;
    }
    const std::string path = reference.substr(0, reference.find_first_of("?#"));
    if (path.empty())
        return target; // the page itself
    return LocalTarget(path, folder, pageEncoding);
}
