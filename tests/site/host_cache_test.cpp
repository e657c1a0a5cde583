/*
 * Checks the cache of host listings in memory, in its serialized form and as a file on disk. Most
 * cache tests fill a HostCache through Store, pass the bytes of Serialize to a second cache built
 * with time 0, and look at what arrived there. The rule behind the refusals is all or nothing:
 * bytes that fail a check leave the reading cache empty and unchanged. The file tests work on raw
 * bytes in a temporary folder and need no valid cache.
 */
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

// Two folders, the second one empty. Each Store moves the time stamp, from 100 to 200 and then to
// 300, so 300 is what a reader must find.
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
    // Reading is no change: a cache just loaded does not need to be saved.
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
    // Folder paths keep their case, unlike the entry names inside a listing.
    EXPECT_EQ(read.Find("/WWW/img"), nullptr);
}

TEST(HostCache, ChangesMarkTheTimeAndDeletionKeepsOtherEntries) {
    HostCache cache = TwoFolders();
    // Clears the changed mark left by the Store calls, so what follows shows the effect of each
    // removal alone.
    cache.MarkSaved();
    // An unknown folder gives false and must not mark the cache as changed.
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

// A file moving on another connection is listed by its temporary name; a folder of that name
// is the site's own.
TEST(HostCache, NamesOfFilesUnderWayAreNotKept) {
    HostCache cache(100);
    CFileEntryList listing;
    listing.Add(Entry("index.htm", 120, 1700000000));
    listing.Add(Entry(".veltrane-4242-7.part", 60, 1700000000));
    CFileEntry folder = Entry(".veltrane-4242-8.part", 0, 1700000000);
    folder.m_dwAttributes = kAttrDirectory;
    listing.Add(folder);
    cache.Store("/www", listing, 200);
    // Three entries went in and two stay: Store drops the file with the temporary name but keeps
    // the folder whose name has the same form.
    const CFileEntryList& kept = *cache.Find("/www");
    ASSERT_EQ(kept.GetCount(), 2);
    EXPECT_EQ(kept.FindName(".veltrane-4242-7.part"), -1);
    EXPECT_TRUE(kept[kept.FindName(".veltrane-4242-8.part")].IsDirectory());
}

// Half a cache would be taken for the host's truth: a file with any damage is refused whole.
TEST(HostCache, DamagedOrHostileInputIsRefusedWholeAndNeverOverAllocates) {
    const std::string good = TwoFolders().Serialize();
    const auto refused = [](const std::string& bytes) {
        HostCache cache(0);
        // Refusal means three things at once: the call fails, no folder is left behind, and the
        // cache does not count as changed.
        return !cache.Deserialize(bytes) && cache.FolderCount() == 0 && !cache.IsChanged();
    };
    // Cuts the bytes at each length from 0 to one short of the whole, so the end of input falls
    // once inside or between every field.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_TRUE(refused(good.substr(0, size))) << size;
    // One byte too many is damage as well: the reader must end exactly at the end of its input.
    EXPECT_TRUE(refused(good + '\0'));
    // Damage in the last folder: the good folder before it is not kept either.
    HostCache two(100);
    CFileEntryList a, b;
    a.Add(Entry("a.htm", 120, 1700000000));
    b.Add(Entry("b.htm", 121, 1700000000));
    two.Store("/a", a, 200);
    two.Store("/b", b, 200);
    std::string unknownVersion = two.Serialize();
    // An entry starts with a 32-bit 1 and then its size, low byte first. Size 121 is 0x79, so the
    // pattern finds b.htm and not a.htm with 120 (0x78). The length 5 is needed because the
    // literal holds zero bytes, at which the string would otherwise end. The search must succeed,
    // since its result is used as an index unchecked.
    unknownVersion[unknownVersion.find(std::string("\x01\x00\x00\x00\x79", 5))] = '\x07';
    EXPECT_TRUE(refused(unknownVersion));
    // A count of four billion folders in a file of a few bytes.
    ArchiveWriter hostile;
    hostile.U32(1);
    hostile.Count(0xFFFFFFFFu);
    hostile.String("/");
    // The folder "/" claims as many entries again. A reader that reserved room by these counts
    // would ask for memory for billions of elements before noticing that the bytes have run out.
    hostile.Count(0xFFFFFFFFu);
    EXPECT_TRUE(refused(hostile.Bytes()));
}

// Files of 4 GiB and more keep their size; smaller ones keep the form older files have.
TEST(HostCache, SizesStayWholeAndOldEntriesKeepTheirForm) {
    HostCache cache(100);
    CFileEntryList listing;
    // 5368709121 is 5 GiB and one byte; cut to 32 bits it would come back as 1073741825. The next
    // size, 0xFFFFFFFF, is the largest that 32 bits hold, so both sides of the limit are covered.
    listing.Add(Entry("big.iso", 5368709121ull, 1700000000));
    listing.Add(Entry("4g.bin", 0xFFFFFFFFull, 1700000000));
    cache.Store("/", listing, 200);
    HostCache read(0);
    ASSERT_TRUE(read.Deserialize(cache.Serialize()));
    EXPECT_EQ((*read.Find("/"))[0].m_nSize, 5368709121ull);
    EXPECT_EQ((*read.Find("/"))[1].m_nSize, 0xFFFFFFFFull);

    ArchiveWriter old;
    Entry("index.htm", 120, 1700000000).Store(old);
    // The leading 1 and then the size 120 (0x78), each in four bytes with the low byte first.
    EXPECT_EQ(old.Bytes().substr(0, 8), std::string("\x01\x00\x00\x00\x78\x00\x00\x00", 8));
}

TEST(HostCache, ACacheNamingAnEntryOutsideItsFolderIsRefused) {
    const std::string names[] = {"../etc", "a/b", "..", ".", "", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        HostCache written(100);
        CFileEntryList listing;
        listing.Add(Entry("index.htm", 120, 1700000000));
        // The bad name follows a good entry, so the test also shows that the good one is not kept.
        // Store accepts such names; it is the reading that refuses them.
        listing.Add(Entry(name, 1, 1700000000));
        written.Store("/www", listing, 200);
        HostCache read(0);
        EXPECT_FALSE(read.Deserialize(written.Serialize())) << name;
        EXPECT_EQ(read.FolderCount(), 0u);
    }
}

TEST(HostCacheFile, NameComesFromHostAndUser) {
    EXPECT_EQ(HostCacheFileName("ftp.example.jp", "taro"), "ftp.example.jp.taro.cache");
    EXPECT_EQ(HostCacheFileName("ftp.example.jp", ""), "ftp.example.jp.cache");
    // Slashes in the user name become '_' while dots stay, so the result is a single file name and
    // cannot lead to another folder. An empty user, as above, leaves out its dot too.
    EXPECT_EQ(HostCacheFileName("h", "../../etc/x"), "h..._.._etc_x.cache");
}

TEST(HostCacheFile, WritesByReplacingAndClears) {
    TempDir dir;
    const std::string path = dir / "h.u.cache";
    EXPECT_FALSE(HostCacheFileExists(path));
    // Clearing reports whether a file was removed, so a missing one gives false.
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
    // The write fails without touching the folder, and the count below shows that it leaves no
    // temporary file behind.
    EXPECT_FALSE(WriteHostCacheFile(dir / "h.cache", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "h.cache"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

} // namespace
