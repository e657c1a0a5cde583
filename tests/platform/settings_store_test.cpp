/*
 * Writes settings through one store and reads them through another, then covers values that cannot
 * be used and a file that cannot be written. ScopedSettingsFile supplies the file that a store
 * made without arguments opens.
 */
#include "platform/settings_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(SettingsStore, ValuesSurviveANewStoreAndMissingOnesKeepTheDefault) {
    ScopedSettingsFile file;
    {
        // The block destroys this store before the next one is made, so the values have to come
        // back from the file.
        SettingsStore store;
        EXPECT_EQ(store.FileName(), file.FileName());
        store.WriteInt("SyncProp", "EnableLoging", 0);
        store.WriteInt("NTPAdjust", "Span", -5);
        store.WriteString("SyncProp", "LogFileFormat", "%%s%m%d.txt");
        store.WriteString("Veltrane/Recent File List", "File1", "/sites/私の.vlt");
        // The explicit length keeps the leading zero byte; a plain literal would give an empty
        // string.
        store.WriteBinary("SyncView", "Rect1024x768", std::string("\x00\x01\xFF", 3));
    }
    SettingsStore store;
    EXPECT_EQ(store.ReadInt("SyncProp", "EnableLoging", 1), 0);
    EXPECT_EQ(store.ReadInt("NTPAdjust", "Span", 0), -5);
    EXPECT_EQ(store.ReadInt("SyncProp", "Missing", 42), 42);
    EXPECT_EQ(store.ReadString("SyncProp", "LogFileFormat", ""), "%%s%m%d.txt");
    EXPECT_EQ(store.ReadString("Veltrane/Recent File List", "File1", ""), "/sites/私の.vlt");
    EXPECT_EQ(store.ReadBinary("SyncView", "Rect1024x768", ""), std::string("\x00\x01\xFF", 3));
}

TEST(SettingsStore, UnreadableOrOverlongValuesKeepTheDefault) {
    ScopedSettingsFile file;
    SettingsStore store;
    store.WriteString("SyncProp", "IconicIntrans", "not a number");
    store.WriteString("SyncProp", "Long", std::string(1024, 'x'));
    // 1023 characters are the longest text read back; at 1024 the caller gets the default, not a
    // shortened text.
    store.WriteString("SyncProp", "JustFits", std::string(1023, 'x'));
    EXPECT_EQ(store.ReadInt("SyncProp", "IconicIntrans", 7), 7);
    EXPECT_EQ(store.ReadString("SyncProp", "Long", "dflt"), "dflt");
    EXPECT_EQ(store.ReadString("SyncProp", "JustFits", "").size(), 1023u);
    EXPECT_EQ(store.ReadBinary("SyncProp", "IconicIntrans", "b"), "b");
}

TEST(SettingsStore, WriteErrorsAreIgnored) {
    // No file can be created under /proc. Reaching the end without a crash or an exception is the
    // whole check.
    SettingsStore store("/proc/veltrane-cannot-write-here.conf");
    store.WriteInt("SyncProp", "OpenMRU", 0);
    store.Flush();
    SUCCEED();
}
