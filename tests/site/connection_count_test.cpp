#include "site/connection_count.h"

#include "ftp/site_connection.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

SiteConnection Site(const std::string& host, std::uint16_t port, const std::string& user) {
    SiteConnection site;
    site.host = host;
    site.port = port;
    site.user = user;
    return site;
}

// Each host, port and user keeps a count of its own, also with the characters the store reads
// as separators; a count out of range is brought into it.
TEST(ConnectionCount, KeptPerHostPortAndUser) {
    ScopedSettingsFile settings;
    const SiteConnection site = Site("ftp.example.com", 21, "web");
    EXPECT_EQ(StoredConnections(site), kDefaultConnections);
    StoreConnections(site, 4);
    StoreConnections(Site("ftps://ftp.example.com", 21, "a/b\\c%"), 1);
    StoreConnections(Site("ftp.example.com", 2121, "web"), 99);
    EXPECT_EQ(StoredConnections(site), 4);
    EXPECT_EQ(StoredConnections(Site("ftps://ftp.example.com", 21, "a/b\\c%")), 1);
    EXPECT_EQ(StoredConnections(Site("ftp.example.com", 2121, "web")), kMaxConnections);
    EXPECT_EQ(StoredConnections(Site("ftp.example.com", 21, "other")), kDefaultConnections);
    EXPECT_EQ(StoredConnections(Site("ftps://ftp.example.com", 21, "a")), kDefaultConnections);
    StoreConnections(site, 0);
    EXPECT_EQ(StoredConnections(site), 1);
}

} // namespace
