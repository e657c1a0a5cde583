#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One URL a page or a style sheet refers to.
struct PageLink {
    std::string value;     // as written, character references decoded, blanks around it dropped
    int line = 0;          // 1-based
    std::string attribute; // "href", "src", ..., or "url" for style sheets
};

struct PageLinks {
    std::vector<PageLink> links;
    // The first <base href>, empty when there is none.
    std::string baseHref;
};

// The charset label of the first <meta charset> or http-equiv Content-Type declaration of a
// page (the bytes as they stand; the declaration is ASCII in every encoding meant here).
std::string DeclaredCharset(std::string_view bytes);

// The links of an HTML page given as UTF-8, read by an HTML parser: every attribute that
// holds a URL (href, src, srcset, background, data of object, action, poster, cite, longdesc,
// ...), the URL of a meta refresh, and url(...) and @import in <style> blocks and style
// attributes. Comments hold no links.
PageLinks ExtractHtmlLinks(std::string_view utf8);

// url(...) and @import of a style sheet; `firstLine` is the line of its first character.
std::vector<PageLink> ExtractCssLinks(std::string_view css, int firstLine = 1);

// Every attribute of the page's elements, with where its value stands in `utf8`: `offset` and
// `length` cover the value between its quotes (or the bare value).
struct AttributeValue {
    std::string name;
    std::string value;
    int line = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};
void ForEachAttribute(std::string_view utf8, const std::function<void(const AttributeValue&)>& f);
