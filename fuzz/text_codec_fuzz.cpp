// Text in code page 932 and UTF-8: what is decoded is UTF-8, and code page 932 read, written
// back and read again gives the same text.
#include "fuzz_check.h"
#include "platform/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(IsValidUtf8(DecodeText(bytes)));
    std::string utf8, cp932, again;
    if (Cp932ToUtf8(bytes, utf8)) {
        FUZZ_CHECK(IsValidUtf8(utf8));
        FUZZ_CHECK(Utf8ToCp932(utf8, cp932));
        FUZZ_CHECK(Cp932ToUtf8(cp932, again) && again == utf8);
    }
    if (Utf8ToCp932(bytes, cp932))
        FUZZ_CHECK(IsValidUtf8(bytes));
    return 0;
}
