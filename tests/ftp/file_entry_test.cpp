/*
 * Fixes the behaviour of file entries and their list in memory: order, lookup, removal, marks,
 * copying, the stored byte form and the short texts for size and attributes. Nothing here reads
 * the disk; small helpers build the entries and reduce a list to its names for comparison. The
 * archive tests hand the bytes from Store to Load, and the leading bytes are also compared
 * literally, because a round trip alone would not notice a changed format.
 */
#include "ftp/file_entry.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace {

// Size, times and spans keep their defaults; a test that needs others sets them afterwards.
CFileEntry Entry(const std::string& name, std::uint32_t attributes = kAttrNormal, int mark = 0) {
    CFileEntry e;
    e.m_strName = name;
    e.m_dwAttributes = attributes;
    e.m_nMark = mark;
    return e;
}

// The case flag is given at construction, and the entries keep the order of the call, on which the
// tests' indices rely.
CFileEntryList ListOf(std::initializer_list<CFileEntry> entries, bool ignoreCase = false) {
    CFileEntryList list(ignoreCase);
    for (const CFileEntry& e : entries)
        list.Add(e);
    return list;
}

std::vector<std::string> Names(const CFileEntryList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list[i].m_strName);
    return names;
}

} // namespace

TEST(FileEntryList, SortPutsDirectoriesFirstThenBytesAndIsStable) {
    // The two "same" entries differ only in their mark, which shows whether equal names keep their
    // order. The last name in the expected order starts with byte 0xE3; compared as signed
    // characters it would be negative and come before the ASCII names.
    CFileEntryList list = ListOf({Entry("b.htm"), Entry("A", kAttrDirectory), Entry("a.htm"),
                                  Entry("Z", kAttrDirectory), Entry("\xE3\x81\x82.htm"),
                                  Entry("same", kAttrNormal, 1), Entry("same", kAttrNormal, 2)});
    list.Sort();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "Z", "a.htm", "b.htm", "same", "same",
                                                     "\xE3\x81\x82.htm"}));
    EXPECT_EQ(list.GetMark(4), 1);
    EXPECT_EQ(list.GetMark(5), 2);
}

TEST(FileEntryList, FindFollowsTheCaseFlag) {
    for (const bool ignoreCase : {false, true}) {
        const CFileEntryList list = ListOf({Entry("a.htm"), Entry("index.htm")}, ignoreCase);
        EXPECT_EQ(list.FindName("INDEX.HTM"), ignoreCase ? 1 : -1);
        EXPECT_EQ(list.FindName("index.htm"), 1);
        EXPECT_EQ(list.FindNameNoCase("INDEX.HTM"), 1);
        // Part of a name is no match.
        EXPECT_EQ(list.FindName("index"), -1);
    }
}

TEST(FileEntryList, RemovalsAndMarks) {
    // The list ignores case, so "gone.htm" removes "Gone.htm"; the second call finds nothing and
    // returns false.
    CFileEntryList list =
        ListOf({Entry(".", kAttrDirectory), Entry("..", kAttrDirectory), Entry("keep.htm"),
                Entry("Gone.htm"), Entry(".hidden", kAttrHidden | kAttrArchive)},
               true);
    // Removes just "." and ".."; a name that merely starts with a dot stays.
    list.RemoveDots();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"keep.htm", "Gone.htm", ".hidden"}));
    EXPECT_TRUE(list.RemoveName("gone.htm"));
    EXPECT_FALSE(list.RemoveName("gone.htm"));
    // One matching bit is enough: ".hidden" has the hidden bit but not the system bit, and still
    // goes.
    list.RemoveWithAttributes(kAttrHidden | kAttrSystem);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"keep.htm"}));

    list.Add(Entry("other"));
    // "keep.htm" is the one entry left at this point, so "other" has index 1.
    list.SetMark(1);
    EXPECT_EQ(list.GetMark(1), 1);
    list.ClearMarks();
    EXPECT_EQ(list.GetMark(1), 0);
    // Compares by the list's case rule and keeps the stored spelling, not the one passed in.
    list.KeepOnly("KEEP.HTM");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"keep.htm"}));
}

TEST(FileEntryList, CopyFromTakesTheCaseFlagAndTheEntries) {
    const CFileEntryList source = ListOf({Entry("x")}, true);
    // Starts with the opposite case flag and more entries than the source, so anything left over
    // would show.
    CFileEntryList copy = ListOf({Entry("old"), Entry("older")});
    copy.CopyFrom(source);
    EXPECT_TRUE(copy.IgnoresCase());
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"x"}));
}

TEST(FileEntry, AssignmentLeavesTheSpansAndCopyingTakesThem) {
    CFileEntry source = Entry("a", kAttrArchive, 1);
    source.m_tsSpanA = 1;
    source.m_tsSpanB = 2;
    source.m_nSize = 7;
    // Declared first and assigned on the next line on purpose: written as one statement it would
    // call the copy constructor, which does take the spans.
    CFileEntry assigned;
    assigned = source;
    EXPECT_EQ(assigned.m_strName, "a");
    EXPECT_EQ(assigned.m_nSize, 7u);
    EXPECT_EQ(assigned.m_nMark, 1);
    EXPECT_EQ(assigned.m_tsSpanA, CFileEntry::kDefaultSpanA);
    EXPECT_EQ(assigned.m_tsSpanB, CFileEntry::kDefaultSpanB);
    const CFileEntry copied(source);
    EXPECT_EQ(copied.m_tsSpanA, 1);
    EXPECT_EQ(copied.m_tsSpanB, 2);
}

TEST(FileEntryList, ArchiveFormRoundTripsWithWholeSizesAndDefaultSpans) {
    CFileEntry big = Entry("big.iso", kAttrArchive | kAttrReadOnly, 1);
    // 4 GiB + 5, too large for 32 bits: the low half is 5 and the high half 1, as the bytes below
    // show.
    big.m_nSize = 0x100000005ull;
    big.m_tCreation = 1000;
    big.m_tLastAccess = 2000;
    big.m_tLastWrite = 0xF0000000ll; // beyond 2038, still inside unsigned 32 bits
    big.m_tsSpanA = 5;
    const CFileEntryList stored = ListOf({big, Entry("dir", kAttrDirectory)});
    ArchiveWriter writer;
    stored.Store(writer);
    // Count, then version 2 (a size of 4 GiB or more), the size's low and high halves, the
    // name and the rest of the first entry.
    EXPECT_EQ(writer.Bytes().substr(0, 14),
              std::string("\x02\x00\x02\x00\x00\x00\x05\x00\x00\x00\x01\x00\x00\x00", 14));

    // Three entries are replaced by two, so a load that appended or overwrote in place would leave
    // a name behind.
    CFileEntryList loaded = ListOf({Entry("replaced"), Entry("as well"), Entry("and this")});
    ArchiveReader reader(writer.Bytes());
    ASSERT_TRUE(loaded.Load(reader));
    // Load must use up exactly what Store wrote, or whatever follows in an archive would be read
    // from the wrong place.
    EXPECT_TRUE(reader.AtEnd());
    ASSERT_EQ(Names(loaded), (std::vector<std::string>{"big.iso", "dir"}));
    const CFileEntry& e = loaded[0];
    EXPECT_EQ(e.m_nSize, 0x100000005ull);
    EXPECT_EQ(e.m_tCreation, 1000);
    EXPECT_EQ(e.m_tLastAccess, 2000);
    EXPECT_EQ(e.m_tLastWrite, 0xF0000000ll);
    EXPECT_EQ(e.m_dwAttributes, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ(e.m_nMark, 1);
    // The spans are not stored: the 5 set above is lost and the default returns.
    EXPECT_EQ(e.m_tsSpanA, CFileEntry::kDefaultSpanA);
    EXPECT_EQ(e.m_tsSpanB, CFileEntry::kDefaultSpanB);
}

TEST(FileEntryList, DamagedArchiveFailsAndKeepsTheList) {
    ArchiveWriter writer;
    ListOf({Entry("a"), Entry("b")}).Store(writer);
    // The missing byte belongs to the last entry, so the load fails after "a" could already be
    // read; even then no part of it may reach the list.
    const std::string truncated = writer.Bytes().substr(0, writer.Bytes().size() - 1);
    // A count far beyond the input must fail before anything is allocated.
    const std::string hugeCount = std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6) + writer.Bytes();
    for (const std::string& bytes : {truncated, hugeCount}) {
        CFileEntryList list = ListOf({Entry("kept")});
        ArchiveReader reader(bytes);
        EXPECT_FALSE(list.Load(reader));
        EXPECT_EQ(Names(list), (std::vector<std::string>{"kept"}));
    }
}

TEST(FileEntry, ShortSizeText) {
    // The unit is chosen before rounding: 1048575 is below 1 MB, so it is shown as 1023.999 KB
    // rounded to "1024.0KB". MB is the largest unit, which makes 5 GiB "5120.0MB".
    const std::pair<std::uint64_t, const char*> cases[] = {{0, "0 B"},
                                                           {1023, "1023 B"},
                                                           {1024, "1.0KB"},
                                                           {1536, "1.5KB"},
                                                           {1048575, "1024.0KB"},
                                                           {1048576, "1.0MB"},
                                                           {0xFFFFFFFF, "4096.0MB"},
                                                           {5ULL << 30, "5120.0MB"}};
    for (const auto& [size, text] : cases)
        EXPECT_EQ(ShortSizeText(size), text) << size;
}

TEST(FileEntry, AttributeLetters) {
    // Letters follow the bits from the lowest up: R 1, H 2, S 4, V 8, D 0x10, A 0x20. So 0x31
    // gives "RDA", or "RA" when the directory letter is switched off. 0x80 has no letter.
    struct Case {
        std::uint32_t bits;
        bool withDirectory, withVolume;
        const char* text;
    } cases[] = {
        {0x31, true, true, "RDA"},    {0x31, false, true, "RA"}, {0x3F, true, true, "RHSVDA"},
        {0x3F, false, false, "RHSA"}, {0x80, true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttributeLetters(c.bits, c.withDirectory, c.withVolume), c.text) << c.bits;
}
