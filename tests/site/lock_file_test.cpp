/*
 * Checks the lock tests made at the start and the end of a transfer against a real test server.
 * SetUp logs on, enters /www and clears the server's log, so the logged commands belong to the
 * test itself. The start check stores the current host folder in `base`, and the end check takes
 * it back to return there before it looks for the lock.
 */
#include "site/lock_file.h"

#include "site/virtual_ftp_site.h"
#include "support/ftp_server.h"

#include <gtest/gtest.h>

namespace {

class LockFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.Started()) << server.Error();
        WriteFile(server.Root() + "/www/index.htm", "x");
        server.Configure(site);
        ASSERT_TRUE(site.Logon(local.Path()));
        ASSERT_TRUE(site.ChangeDir("www"));
        server.ClearCommands();
    }

    FtpTestServer server;
    TempDir local;
    VirtualFTPSite site;
    std::string base;
};

TEST_F(LockFileTest, OffOrWithoutALocalLockTheHostIsNotAsked) {
    WriteFile(local / "Veltrane.TransLock", "lock");
    EXPECT_TRUE(CheckLockAtStart(site, false, "Veltrane.TransLock", local.Path(), base));
    EXPECT_TRUE(CheckLockAtEnd(site, false, "Veltrane.TransLock", local.Path(), base));
    EXPECT_TRUE(CheckLockAtStart(site, true, "Other.Lock", local.Path(), base));
    // The base folder is filled in without asking the host, as the empty command log below
    // confirms.
    EXPECT_EQ(base, "/www");
    EXPECT_TRUE(server.Commands().empty());
    // The end check goes back to the base folder, which is all it asks of the host.
    EXPECT_TRUE(CheckLockAtEnd(site, true, "Other.Lock", local.Path(), base));
    EXPECT_EQ(server.CountCommands("RETR"), 0);
    EXPECT_EQ(server.CountCommands("SIZE"), 0);
}

TEST_F(LockFileTest, ALocalLockNeedsTheHostsLock) {
    WriteFile(local / "Veltrane.TransLock", "lock");
    EXPECT_FALSE(CheckLockAtStart(site, true, "Veltrane.TransLock", local.Path(), base));
    // The base folder is set even when the check fails.
    EXPECT_EQ(base, "/www");
    // The two lock files differ in content, so it is the presence of the host's file that counts.
    WriteFile(server.Root() + "/www/Veltrane.TransLock", "host's lock");
    EXPECT_TRUE(CheckLockAtStart(site, true, "Veltrane.TransLock", local.Path(), base));
}

TEST_F(LockFileTest, TheEndCheckReturnsToTheBaseFolderFirst) {
    WriteFile(local / "Veltrane.TransLock", "lock");
    WriteFile(server.Root() + "/www/Veltrane.TransLock", "host's lock");
    ASSERT_TRUE(CheckLockAtStart(site, true, "Veltrane.TransLock", local.Path(), base));
    // Stands for a transfer that ended in another folder; looking for the lock there would miss
    // it.
    ASSERT_TRUE(site.ChangeDir("/"));
    EXPECT_TRUE(CheckLockAtEnd(site, true, "Veltrane.TransLock", local.Path(), base));
    std::string dir;
    ASSERT_TRUE(site.GetCurDir(dir));
    EXPECT_EQ(dir, "/www");
    // A base folder that cannot be entered fails the check, though both locks exist.
    EXPECT_FALSE(CheckLockAtEnd(site, true, "Veltrane.TransLock", local.Path(), "/gone"));
}

} // namespace
