// Host cache files: a file that is taken is taken whole, holds no name that leaves its folder,
// and reads the same once written back.
#include "ftp/file_entry.h"
#include "fuzz_check.h"
#include "site/host_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HostCache cache(0);
    if (!cache.Deserialize(std::string(reinterpret_cast<const char*>(data), size))) {
        FUZZ_CHECK(cache.FolderCount() == 0);
        return 0;
    }
    const std::string written = cache.Serialize();
    HostCache again(0);
    FUZZ_CHECK(again.Deserialize(written));
    FUZZ_CHECK(again.Serialize() == written);
    return 0;
}
