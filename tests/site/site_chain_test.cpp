/*
 * Checks how a chain of site documents finds its next one: a relative path starts at the current
 * document's folder, and a document already visited is reported as a loop.
 */
#include "site/site_chain.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using Step = SiteChain::Step;

TEST(SiteChain, NextSitesAreReadFromTheirDocumentsFolderUntilOneComesRound) {
    TempDir dir;
    WriteFile(dir / "a.vlt", "");
    WriteFile(dir / "sub/b.vlt", "");
    SiteChain chain;
    chain.Start(dir / "a.vlt");
    std::string path;
    EXPECT_EQ(chain.Follow(dir / "a.vlt", "sub/b.vlt", path), Step::Next);
    EXPECT_EQ(path, dir / "sub/b.vlt");
    EXPECT_EQ(chain.Follow(path, "", path), Step::End);
    EXPECT_EQ(chain.Follow(dir / "sub/b.vlt", "../a.vlt", path), Step::Loop);
    EXPECT_EQ(chain.Follow(dir / "sub/b.vlt", "./b.vlt", path), Step::Loop); // itself
    // A full path is taken as it stands, and c.vlt does not have to exist.
    EXPECT_EQ(chain.Follow(dir / "sub/b.vlt", dir / "c.vlt", path), Step::Next);
    EXPECT_EQ(path, dir / "c.vlt");

    // A new chain forgets the documents of the last one.
    chain.Start(dir / "sub/b.vlt");
    EXPECT_EQ(chain.Follow(dir / "sub/b.vlt", "../a.vlt", path), Step::Next);
}

} // namespace
