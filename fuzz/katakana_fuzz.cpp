// The half-width katakana reader and converter: converted text holds none, stays UTF-8, and a
// page in any encoding converts without harm.
#include "fuzz_check.h"
#include "platform/text_codec.h"
#include "tools/katakana.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (IsValidUtf8(bytes)) {
        const std::string full = ToFullKana(bytes);
        FUZZ_CHECK(IsValidUtf8(full) && !HasHalfKana(full));
    }
    std::string out;
    for (const char* encoding : {"UTF-8", "CP932", "EUC-JP-MS", "ISO-2022-JP-3"})
        ConvertKatakanaBytes(bytes, encoding, out);
    return 0;
}
