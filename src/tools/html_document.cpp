/*
 * Finds the links, the declared charset and the attribute positions of a page by parsing it with
 * Gumbo, and the links of style sheets with a small scanner of its own. Each HTML function makes
 * one Parse and lets ForEachElement visit the tree in document order. ExtractHtmlLinks collects
 * into a PageLinks through AddElementLinks, which passes attributes to AddAttributeLinks; CSS
 * found in style blocks and style attributes goes through ExtractCssLinks, the same code that
 * serves whole style sheets. Results are copied into strings, so they outlive the parse tree.
 */
#include "tools/html_document.h"

#include "platform/text_utils.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

namespace {

// One parse; the output is freed with it.
class Parse {
  public:
    // The tree keeps pointers into `utf8`, so that text has to stay alive and unchanged as long as
    // this object.
    explicit Parse(std::string_view utf8)
        : m_output(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size())) {}
    ~Parse() { gumbo_destroy_output(&kGumboDefaultOptions, m_output); }
    // Two copies would free the same output twice.
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;
    const GumboNode* Root() const { return m_output->root; }

  private:
    GumboOutput* m_output;
};

// Calls `f` for each element below `node`, in document order, without recursion (pages can
// nest deeply).
template <typename F> void ForEachElement(const GumboNode* node, F f) {
    std::vector<const GumboNode*> stack{node};
    while (!stack.empty()) {
        const GumboNode* current = stack.back();
        stack.pop_back();
        // Text and comment nodes have no element data, so this test must come before `v.element`
        // is touched. A template node stores its content in the same element fields.
        if (current->type != GUMBO_NODE_ELEMENT && current->type != GUMBO_NODE_TEMPLATE)
            continue;
        f(current);
        const GumboVector& children = current->v.element.children;
        // Pushed last to first, so that the first child is on top of the stack and is visited
        // next, with all its descendants before its sibling.
        for (unsigned i = children.length; i > 0; --i)
            stack.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
}

const GumboAttribute* Attribute(const GumboNode* element, const char* name) {
    return gumbo_get_attribute(&element->v.element.attributes, name);
}

std::string Lower(const char* text) {
    return AsciiLower(text ? text : "");
}

// Attributes that hold one URL, on any element unless an element is named.
struct UrlAttribute {
    const char* name;
    GumboTag only;
};
constexpr UrlAttribute kUrlAttributes[] = {
    {"href", GUMBO_TAG_UNKNOWN},       {"src", GUMBO_TAG_UNKNOWN},
    {"background", GUMBO_TAG_UNKNOWN}, {"stylesrc", GUMBO_TAG_UNKNOWN},
    {"lowsrc", GUMBO_TAG_UNKNOWN},     {"dynsrc", GUMBO_TAG_UNKNOWN},
    {"longdesc", GUMBO_TAG_UNKNOWN},   {"poster", GUMBO_TAG_VIDEO},
    {"data", GUMBO_TAG_OBJECT},        {"action", GUMBO_TAG_FORM},
    {"formaction", GUMBO_TAG_UNKNOWN}, {"cite", GUMBO_TAG_UNKNOWN},
    {"manifest", GUMBO_TAG_HTML},
};

bool IsUrlAttribute(const GumboNode* element, const std::string& name) {
    const GumboTag tag = element->v.element.tag;
    return std::any_of(std::begin(kUrlAttributes), std::end(kUrlAttributes),
                       [&](const UrlAttribute& a) {
                           // "data" on an object element is a link, while "data" on any other
                           // element is not; "href" passes everywhere.
                           return name == a.name && (a.only == GUMBO_TAG_UNKNOWN || a.only == tag);
                       });
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// "a.jpg 1x, b.jpg 2x": the URL of each candidate.
std::vector<std::string> SrcsetUrls(std::string_view text) {
    std::vector<std::string> urls;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ','))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        std::string_view url = text.substr(i, end - i);
        // A comma at the end of the URL closes a candidate that has no descriptor. In "a.jpg,
        // b.jpg" the first piece is "a.jpg,"; skipping on to the next comma as if "1x" followed
        // would lose b.jpg.
        const bool lastOfCandidate = url.ends_with(',');
        while (url.ends_with(','))
            url.remove_suffix(1);
        if (!url.empty())
            urls.emplace_back(url);
        i = end;
        if (!lastOfCandidate)
            while (i < text.size() && text[i] != ',')
                ++i;
    }
    return urls;
}

// content="5; url=next.htm"
std::string RefreshUrl(std::string_view content) {
    // The search ignores case, but the URL is cut from the original text and keeps its own. In "5;
    // url=next.htm" the word is found at 3, "=" stands at 6 and the URL starts at 7.
    const std::string lower = AsciiLower(content);
    const std::size_t at = lower.find("url");
    if (at == std::string::npos)
        return {};
    std::size_t i = at + 3;
    while (i < content.size() && IsSpace(content[i]))
        ++i;
    if (i >= content.size() || content[i] != '=')
        return {};
    std::string url = Trim(content.substr(i + 1));
    // At least two characters are needed, or a lone quote would count as both the opening and the
    // closing one.
    if (url.size() >= 2 && (url.front() == '\'' || url.front() == '"') && url.back() == url.front())
        url = url.substr(1, url.size() - 2);
    return url;
}

int LinesBefore(std::string_view text, std::size_t end) {
    return static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

// `firstLine` is the page's line on which this CSS begins, so that the links carry line numbers of
// the page and not of the fragment.
void AddCssLinks(std::string_view css, int firstLine, std::vector<PageLink>& links) {
    for (PageLink& link : ExtractCssLinks(css, firstLine))
        links.push_back(std::move(link));
}

void AddAttributeLinks(const GumboNode* element, PageLinks& page) {
    const GumboVector& attributes = element->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        const std::string name = Lower(attribute->name);
        const int line = static_cast<int>(attribute->value_start.line);
        if (name == "style") {
            AddCssLinks(attribute->value, line, page.links);
        } else if (name == "srcset") {
            // All URLs of one srcset share the line on which its value starts.
            for (std::string& url : SrcsetUrls(attribute->value))
                page.links.push_back({std::move(url), line, name});
        } else if (IsUrlAttribute(element, name)) {
            // An empty value is recorded too, whereas srcset and CSS drop empty URLs.
            page.links.push_back({Trim(attribute->value), line, name});
        }
    }
}

void AddElementLinks(const GumboNode* element, PageLinks& page) {
    const GumboTag tag = element->v.element.tag;
    if (tag == GUMBO_TAG_BASE) {
        // A base without an href, or with a blank one, leaves `baseHref` empty, so a later base
        // can still fill it.
        if (const GumboAttribute* href = Attribute(element, "href"); href && page.baseHref.empty())
            page.baseHref = Trim(href->value);
        // The base address is what other links are resolved against, so it isn't listed as a link
        // itself.
        return;
    }
    if (tag == GUMBO_TAG_META) {
        const GumboAttribute* equiv = Attribute(element, "http-equiv");
        const GumboAttribute* content = Attribute(element, "content");
        if (equiv && content && Lower(equiv->value) == "refresh") {
            if (std::string url = RefreshUrl(content->value); !url.empty())
                page.links.push_back(
                    {std::move(url), static_cast<int>(content->value_start.line), "content"});
        }
        // The remaining attributes of a meta element are not looked at for links.
        return;
    }
    AddAttributeLinks(element, page);
    if (tag == GUMBO_TAG_STYLE) {
        for (unsigned i = 0; i < element->v.element.children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(element->v.element.children.data[i]);
            if (child->type == GUMBO_NODE_TEXT)
                AddCssLinks(child->v.text.text, static_cast<int>(child->v.text.start_pos.line),
                            page.links);
        }
    }
}

// The charset of a Content-Type value: "text/html; charset=Shift_JIS".
std::string ContentTypeCharset(std::string_view content) {
    // For "text/html; charset=Shift_JIS" the word is found at 11, "=" stands at 18, and the label
    // is what follows, in its original case.
    const std::string lower = AsciiLower(content);
    const std::size_t at = lower.find("charset");
    if (at == std::string::npos)
        return {};
    std::size_t i = at + 7;
    while (i < content.size() && IsSpace(content[i]))
        ++i;
    if (i >= content.size() || content[i] != '=')
        return {};
    std::string value = Trim(content.substr(i + 1));
    if (!value.empty() && (value.front() == '"' || value.front() == '\''))
        value.erase(0, 1);
    // Cuts off a closing quote or a further parameter. When neither is there, `end` is npos and
    // substr takes the whole rest.
    const std::size_t end = value.find_first_of("\"'; \t");
    return value.substr(0, end);
}

} // namespace

std::string DeclaredCharset(std::string_view bytes) {
    const Parse parse(bytes);
    std::string label;
    ForEachElement(parse.Root(), [&label](const GumboNode* element) {
        // The traversal can't be broken off, so once a label is found the remaining elements are
        // passed over. A declaration that yields an empty label doesn't end the search.
        if (!label.empty() || element->v.element.tag != GUMBO_TAG_META)
            return;
        if (const GumboAttribute* charset = Attribute(element, "charset")) {
            label = Trim(charset->value);
            return;
        }
        const GumboAttribute* equiv = Attribute(element, "http-equiv");
        const GumboAttribute* content = Attribute(element, "content");
        if (equiv && content && Lower(equiv->value) == "content-type")
            label = ContentTypeCharset(content->value);
    });
    return label;
}

PageLinks ExtractHtmlLinks(std::string_view utf8) {
    const Parse parse(utf8);
    PageLinks page;
    ForEachElement(parse.Root(),
                   [&page](const GumboNode* element) { AddElementLinks(element, page); });
    return page;
}

std::vector<PageLink> ExtractCssLinks(std::string_view css, int firstLine) {
    std::vector<PageLink> links;
    const auto add = [&](std::size_t at, std::string_view value) {
        std::string url = Trim(value);
        if (url.size() >= 2 && (url.front() == '"' || url.front() == '\'') &&
            url.back() == url.front())
            url = Trim(url.substr(1, url.size() - 2));
        if (!url.empty())
            links.push_back({std::move(url), firstLine + LinesBefore(css, at), "url"});
    };
    std::size_t i = 0;
    while (i < css.size()) {
        // Comments are skipped whole, so a url(...) inside one is not reported. An unclosed
        // comment runs to the end of the text.
        if (css.substr(i, 2) == "/*") {
            const std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 2;
        } else if (EqualsIgnoreAsciiCase(css.substr(i, 4), "url(")) {
            const std::size_t end = css.find(')', i + 4);
            const std::size_t stop = end == std::string_view::npos ? css.size() : end;
            add(i, css.substr(i + 4, stop - i - 4));
            // For an unclosed url( this is one past the size; the loop condition ends the scan
            // before any substr could use it.
            i = stop + 1;
        } else if (EqualsIgnoreAsciiCase(css.substr(i, 7), "@import")) {
            std::size_t start = i + 7;
            while (start < css.size() && IsSpace(css[start]))
                ++start;
            if (start < css.size() && (css[start] == '"' || css[start] == '\'')) {
                const std::size_t end = css.find(css[start], start + 1);
                const std::size_t stop = end == std::string_view::npos ? css.size() : end;
                add(i, css.substr(start + 1, stop - start - 1));
                i = stop + 1;
            } else {
                // In the form @import url(x) only the keyword is skipped here, and the next pass
                // picks up the url( part. The link is thus added once.
                i = start;
            }
        } else if (css[i] == '"' || css[i] == '\'') {
            // Other strings are stepped over, so that content: "url(x)" gives no link.
            const std::size_t end = css.find(css[i], i + 1);
            i = end == std::string_view::npos ? css.size() : end + 1;
        } else {
            ++i;
        }
    }
    return links;
}

void ForEachAttribute(std::string_view utf8, const std::function<void(const AttributeValue&)>& f) {
    const Parse parse(utf8);
    ForEachElement(parse.Root(), [&](const GumboNode* element) {
        const GumboVector& attributes = element->v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(attributes.data[i]);
            // The original value points into the parsed text and keeps its quotes.
            const std::string_view original(a->original_value.data, a->original_value.length);
            // Offsets have a meaning only for a value that lies within `utf8`; the others are
            // passed over.
            if (original.empty() || original.data() < utf8.data() ||
                original.data() + original.size() > utf8.data() + utf8.size())
                continue;
            std::size_t offset = static_cast<std::size_t>(original.data() - utf8.data());
            std::size_t length = original.size();
            // For href="a.htm" the original value has 7 bytes with its quotes; the offset moves on
            // by one and the length becomes 5.
            if (original.front() == '"' || original.front() == '\'') {
                ++offset;
                length = length >= 2 ? length - 2 : 0;
            }
            // The value is decoded but offset and length describe the source: a&amp;b is 3
            // characters in `value` and 7 bytes in the page. Edits to the page must go by the
            // source range.
            f({Lower(a->name), a->value, static_cast<int>(a->value_start.line), offset, length});
        }
    });
}
