// Exclusion files: every name read is a name.
#include "fuzz_check.h"
#include "site/exclusion_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const bool fullTraversal : {false, true})
        for (const std::string& name : ParseExclusionText(bytes, fullTraversal))
            FUZZ_CHECK(!name.empty());
    return 0;
}
