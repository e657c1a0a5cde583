#include "site/host_cache.h"
#include "site/host_cache_file.h"

#include "platform/archive.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

CFileEntry Entry(const std::string& name, std::uint64_t size, std::int64_t written) {
    CFileEntry entry;
    entry.m_strName = name;
    entry.m_nSize = size;
    entry.m_tCreation = entry.m_tLastAccess = entry.m_tLastWrite = written;
    entry.m_dwAttributes = kAttrArchive;
    return entry;
}

HostCache TwoFolders() {
    HostCache cache(100);
    CFileEntryList root;
    root.Add(Entry("index.htm", 120, 1700000000));
    root.Add(Entry("日本語.htm", 7, 1700000100));
    cache.Store("/", root, 200);
    cache.Store("/www/img", CFileEntryList(), 300);
    return cache;
}

TEST(HostCache, RoundTripsThroughItsFileForm) {
    const HostCache written = TwoFolders();
    HostCache read(0);
    ASSERT_TRUE(read.Deserialize(written.Serialize()));
    EXPECT_FALSE(read.IsChanged());
    EXPECT_EQ(read.TimeStamp(), 300u);
    ASSERT_EQ(read.FolderCount(), 2u);
    const CFileEntryList* root = read.Find("/");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetCount(), 2);
    EXPECT_EQ((*root)[1].m_strName, "日本語.htm");
    EXPECT_EQ((*root)[0].m_nSize, 120u);
    EXPECT_EQ((*root)[0].m_tLastWrite, 1700000000);
    // Listings from the file find names without regard to case.
    EXPECT_TRUE(root->IgnoresCase());
    EXPECT_EQ(root->FindName("INDEX.HTM"), 0);
    EXPECT_EQ(read.Find("/www/img")->GetCount(), 0);
    EXPECT_EQ(read.Find("/WWW/img"), nullptr);
}

TEST(HostCache, ChangesMarkTheTimeAndDeletionKeepsOtherEntries) {
    HostCache cache = TwoFolders();
    cache.MarkSaved();
    EXPECT_FALSE(cache.RemoveEntry("/nowhere", "index.htm", 400));
    EXPECT_FALSE(cache.IsChanged());
    EXPECT_TRUE(cache.RemoveEntry("/", "index.htm", 500));
    EXPECT_TRUE(cache.IsChanged());
    EXPECT_EQ(cache.TimeStamp(), 500u);
    ASSERT_EQ(cache.Find("/")->GetCount(), 1);
    EXPECT_EQ((*cache.Find("/"))[0].m_strName, "日本語.htm");
    cache.Remove("/www/img", 600);
    EXPECT_FALSE(cache.Holds("/www/img"));
    EXPECT_EQ(cache.TimeStamp(), 600u);
}

TEST(HostCache, DamagedOrHostileInputKeepsWhatWasReadAndNeverOverAllocates) {
    const std::string good = TwoFolders().Serialize();
    // Every cut of a good file fails cleanly.
    for (std::size_t size = 0; size < good.size(); ++size) {
        HostCache cache(0);
        EXPECT_FALSE(cache.Deserialize(good.substr(0, size))) << size;
        EXPECT_LE(cache.FolderCount(), 1u);
        EXPECT_FALSE(cache.IsChanged());
    }
    // A count of four billion folders in a file of a few bytes.
    ArchiveWriter hostile;
    hostile.U32(1);
    hostile.Count(0xFFFFFFFFu);
    hostile.String("/");
    hostile.Count(0xFFFFFFFFu);
    HostCache cache(0);
    EXPECT_FALSE(cache.Deserialize(hostile.Bytes()));
    EXPECT_EQ(cache.FolderCount(), 0u);
}

TEST(HostCacheFile, NameComesFromHostAndUser) {
    EXPECT_EQ(HostCacheFileName("ftp.example.jp", "taro"), "ftp.example.jp.taro.cache");
    EXPECT_EQ(HostCacheFileName("ftp.example.jp", ""), "ftp.example.jp.cache");
    EXPECT_EQ(HostCacheFileName("h", "../../etc/x"), "h..._.._etc_x.cache");
}

TEST(HostCacheFile, WritesByReplacingAndClears) {
    TempDir dir;
    const std::string path = dir / "h.u.cache";
    EXPECT_FALSE(HostCacheFileExists(path));
    EXPECT_FALSE(ClearHostCacheFile(path));
    ASSERT_TRUE(WriteHostCacheFile(path, "first"));
    ASSERT_TRUE(WriteHostCacheFile(path, "second"));
    std::string bytes;
    ASSERT_TRUE(ReadHostCacheFile(path, bytes));
    EXPECT_EQ(bytes, "second");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_TRUE(HostCacheFileExists(path));
    EXPECT_TRUE(ClearHostCacheFile(path));
    EXPECT_FALSE(HostCacheFileExists(path));
    EXPECT_FALSE(ReadHostCacheFile(path, bytes));
}

TEST(HostCacheFile, AFolderOfTheNameIsNoCacheFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "h.cache");
    EXPECT_FALSE(HostCacheFileExists(dir / "h.cache"));
    EXPECT_FALSE(ClearHostCacheFile(dir / "h.cache"));
    EXPECT_FALSE(WriteHostCacheFile(dir / "h.cache", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "h.cache"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

} // namespace
