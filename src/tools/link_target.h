#pragma once

#include <string>
#include <vector>

// Where a link of a page leads.
struct LinkTarget {
    enum Kind {
        Ignored,  // a fragment of the page itself, mailto:, tel:, javascript:, data:, ...
        External, // http, https, ftp, gopher or file: checked over the network
        Local,    // a file or folder of the site
        Outside,  // a path that climbs above the site's root
    };
    Kind kind = Ignored;
    // External: the absolute URL, without its fragment.
    std::string url;
    // Local: the path from the site's root, percent-decoded, one name per segment.
    std::vector<std::string> segments;
    // Local: the link names a folder (it ends in "/", or names the root).
    bool folder = false;
};

// Resolves `link` of the page at `pagePath` (its path from the site's root, "/"-separated,
// e.g. "dir/page.htm"), against the page's <base href> when it has one. Queries and
// fragments play no part in a local target. Percent-encoded bytes that are not UTF-8 are read
// in the page's encoding (an iconv name) so that they compare with the names on disk.
LinkTarget ResolveLink(const std::string& link, const std::string& pagePath,
                       const std::string& baseHref, const std::string& pageEncoding);

// `text` with its %XX escapes decoded; bytes that are not UTF-8 are read in `pageEncoding`.
std::string PercentDecodePath(const std::string& text, const std::string& pageEncoding);

// Splits a "/"-separated path and removes "." and ".." segments; false when ".." climbs
// above the first segment.
bool NormalSegments(const std::string& path, std::vector<std::string>& segments);

// The scheme of a URL in lower case ("http"), empty when the text has none. A single letter
// before the colon is a drive, not a scheme.
std::string UrlScheme(const std::string& link);
