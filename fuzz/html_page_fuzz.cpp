// HTML pages in any encoding: decoded to UTF-8, and every attribute found where it stands.
#include "fuzz_check.h"
#include "platform/text_codec.h"
#include "tools/html_document.h"
#include "tools/page_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DeclaredCharset(bytes);
    const std::string page = DecodePage(bytes, DetectPageEncoding(bytes));
    FUZZ_CHECK(IsValidUtf8(page));
    ExtractHtmlLinks(page);
    ExtractCssLinks(page);
    ForEachAttribute(page, [&page](const AttributeValue& value) {
        FUZZ_CHECK(value.offset <= page.size() && value.length <= page.size() - value.offset);
    });
    return 0;
}
