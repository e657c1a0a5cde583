// The settings file: values of every kind read from any file, strings never longer than the
// store's limit.
#include "fuzz_check.h"
#include "fuzz_file.h"
#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SettingsStore store(WriteFuzzFile(data, size));
    for (const char* group : {"SyncProp", "NTPAdjust", "QuickLogon", "General"}) {
        store.ReadInt(group, "Value", 0);
        FUZZ_CHECK(store.ReadString(group, "Value", "").size() <= 1023);
        FUZZ_CHECK(store.ReadBinary(group, "Value", "").size() <= 1023);
    }
    return 0;
}
