/*
 * Checks how the clock settings pass through the settings store, how server names are read from a
 * text file, and how a server string is split into host and port. The settings test writes from
 * one object and reads into a second, so the values have to travel through the store. The list and
 * address tests bring their own input and share no state with it.
 */
#include "clock/ntp_adjust_settings.h"
#include "clock/ntp_server_list.h"
#include "clock/server_address.h"

#include "platform/settings_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(NtpAdjustSettings, DefaultsAndRoundTrip) {
    // The default last adjustment is a local midnight, so the zone is fixed before the read:
    // 315532800 (1980-01-01 UTC) minus 9 hours, 32400 s, is 315500400. tzset makes the C library
    // take up the new TZ.
    setenv("TZ", "JST-9", 1);
    tzset();
    ScopedSettingsFile file;
    SettingsStore store;
    CNtpAdjustSettings settings;
    settings.Read(store);
    EXPECT_FALSE(settings.m_bEnable);
    EXPECT_EQ(settings.m_strServerName, "ntp.nict.jp");
    EXPECT_EQ(settings.m_tLastAdjustTime, 315500400) << "1980-01-01 00:00 in Japan";
    EXPECT_EQ(settings.m_nSpan, 604800);

    settings.m_bEnable = true;
    settings.m_strServerName = "192.0.2.1";
    settings.m_tLastAdjustTime = 2147483648LL + 5; // past 2038
    settings.m_nSpan = 0;
    settings.Write(store);
    EXPECT_EQ(store.ReadInt(kNtpAdjustGroup, "Enable", -1), 1);
    CNtpAdjustSettings back;
    back.Read(store);
    EXPECT_TRUE(back.m_bEnable);
    EXPECT_EQ(back.m_strServerName, "192.0.2.1");
    EXPECT_EQ(back.m_tLastAdjustTime, 2147483653LL);
    EXPECT_EQ(back.m_nSpan, 0);
}

TEST(NtpServerList, SkipsCommentsAndEmptyLines) {
    TempDir dir;
    // The line of two blanks must not count as a name, while the last name must count although no
    // line end follows it.
    WriteFile(dir / "NtpServ.txt", ";c1\r\n;c2\r\n\r\nntp.a.example\r\n  \r\nntp.b.example");
    EXPECT_EQ(ReadNtpServerNames(dir / "NtpServ.txt"),
              (std::vector<std::string>{"ntp.a.example", "ntp.b.example"}));
    EXPECT_TRUE(ReadNtpServerNames(dir / "missing.txt").empty());
}

TEST(NtpServerList, ShippedFileHasNineServersIncludingTheDefault) {
    const std::string path = VELTRANE_SOURCE_DIR "/data/program/NtpServ.txt";
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find(";Version 1.1\r\n"), text.find("\r\n", text.find("\r\n") + 2) + 2)
        << "the third line";
    const std::vector<std::string> names = ReadNtpServerNames(path);
    EXPECT_EQ(names.size(), 9u);
    EXPECT_NE(std::find(names.begin(), names.end(), kDefaultNtpServer), names.end());
}

// A port is split off only when it is a whole number that fits 1 to 65535. Otherwise the complete
// text stays the host and the default 123 applies, which also keeps the colons of "fe80::1".
TEST(ServerAddress, AnOptionalPortFollowsTheHost) {
    struct Case {
        const char* name;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"ntp.nict.jp", "ntp.nict.jp", 123},
        {"127.0.0.1:40123", "127.0.0.1", 40123},
        {"host:", "host:", 123},
        {"host:0", "host:0", 123},
        {"host:70000", "host:70000", 123},
        {"host:12x", "host:12x", 123},
        {"fe80::1", "fe80::1", 123},
    };
    for (const auto& c : cases) {
        std::string host;
        // Starts at 0, which no case expects, so a call that leaves the port unset fails.
        std::uint16_t port = 0;
        SplitServerAddress(c.name, 123, host, port);
        EXPECT_EQ(host, c.host) << c.name;
        EXPECT_EQ(port, c.port) << c.name;
    }
}
