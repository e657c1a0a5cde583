#include "site/listing_read_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ReadListing ListingOf(const std::string& name) {
    ReadListing listing;
    CFileEntry entry;
    entry.m_strName = name;
    listing.entries.Add(entry);
    return listing;
}

// Lists what is wanted next, as an idle connection would.
std::string ReadNext(ListingReadAhead& ahead) {
    std::string folder;
    if (!ahead.Next(folder))
        return "(none)";
    ahead.Listed(folder, ListingOf(folder));
    return folder;
}

TEST(ListingReadAhead, ListsInTheOrderADepthFirstWalkEntersFolders) {
    ListingReadAhead ahead;
    ahead.Expect({"/a", "/b"});
    EXPECT_EQ(ReadNext(ahead), "/a");
    ahead.Expect({"/a/x", "/a/y"}); // the walk is in /a now
    EXPECT_EQ(ReadNext(ahead), "/a/x");
    EXPECT_EQ(ReadNext(ahead), "/a/y");
    EXPECT_EQ(ReadNext(ahead), "/b");
    EXPECT_EQ(ReadNext(ahead), "(none)");

    ReadListing listing;
    ASSERT_TRUE(ahead.Take("/a/y", listing));
    EXPECT_EQ(listing.entries[0].m_strName, "/a/y");
    EXPECT_FALSE(ahead.Take("/a/y", listing)) << "a listing is handed over once";
}

TEST(ListingReadAhead, WhatTheWalkChangesOrTookItselfIsNotRead) {
    ListingReadAhead ahead;
    ahead.Expect({"/a/b", "/a/bc", "/a/b/c", "/d"});
    EXPECT_EQ(ReadNext(ahead), "/a/b");
    std::string listing;
    ASSERT_TRUE(ahead.Next(listing)); // "/a/bc" is being read
    ahead.Forget("/a/b", '/');        // deleted: what was read of it and in it goes
    ReadListing taken;
    EXPECT_FALSE(ahead.Take("/a/b", taken));
    EXPECT_EQ(ReadNext(ahead), "/d") << "/a/b/c is forgotten, /a/bc is being read";
    ahead.Listed(listing, ListingOf(listing));
    EXPECT_TRUE(ahead.Take("/a/bc", taken));

    // A folder the walk got to first is listed by the walk and not read ahead after.
    ahead.Expect({"/e"});
    EXPECT_FALSE(ahead.Take("/e", taken));
    EXPECT_EQ(ReadNext(ahead), "(none)");

    // A listing read while it was forgotten may be out of date: it is dropped.
    ahead.Expect({"/f"});
    ASSERT_TRUE(ahead.Next(listing));
    ahead.Forget("/f", '/');
    ahead.Listed(listing, ListingOf(listing));
    EXPECT_FALSE(ahead.Take("/f", taken));
}

// It holds the few listings the walk needs soonest: past them the next waits until the walk
// takes one, unless it is needed sooner than one held, which is read again later.
TEST(ListingReadAhead, HoldsTheFewListingsTheWalkNeedsSoonest) {
    ListingReadAhead ahead;
    std::vector<std::string> folders;
    for (int i = 0; i < 40; ++i)
        folders.push_back("/f" + std::to_string(i));
    ahead.Expect(folders);
    int read = 0;
    while (ReadNext(ahead) != "(none)")
        ++read;
    EXPECT_EQ(read, 16);
    ReadListing taken;
    EXPECT_TRUE(ahead.Take("/f0", taken));
    EXPECT_EQ(ReadNext(ahead), "/f16");
    EXPECT_EQ(ReadNext(ahead), "(none)");
    ahead.Forget("/f1", '/');
    EXPECT_EQ(ReadNext(ahead), "/f17");

    ahead.Expect({"/f2/x"}); // the walk is in /f2: that one is needed before /f17
    EXPECT_EQ(ReadNext(ahead), "/f2/x");
    EXPECT_EQ(ReadNext(ahead), "(none)");
    EXPECT_TRUE(ahead.Take("/f2/x", taken));
    EXPECT_EQ(ReadNext(ahead), "/f17") << "pushed out, and read again";
    EXPECT_TRUE(ahead.Take("/f17", taken));
}

} // namespace
