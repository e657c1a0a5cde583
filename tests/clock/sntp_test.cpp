/*
 * Tests the SNTP client from its arithmetic up to the socket: conversion between microseconds
 * since 1970 and NTP stamps, the packet layout, then whole queries to a loopback responder. In the
 * answered queries the fake clock supplies T1 and T4 and the reply plan T2 and T3, so the offset
 * is known in advance whatever the machine's clock says. The failing queries also measure how long
 * the call waited.
 */
#include "clock/ntp_time.h"
#include "clock/sntp_packet.h"
#include "clock/sntp_query.h"

#include "clock_fakes.h"
#include "sntp_responder.h"

#include <gtest/gtest.h>

// NTP counts seconds from 1900 in 32 bits and wraps in 2036: 2085978496 + 2208988800 is exactly
// 2^32, so the stamp is 0. Each case is also converted back, so small second counts have to be
// read as the era after the wrap and not as 1900.
TEST(NtpTime, ConvertsAcrossTheEras) {
    struct Case {
        const char* what;
        std::int64_t micros;
        NtpTimestamp stamp;
    };
    const Case cases[] = {
        {"1970", 0, {2208988800u, 0}},
        {"half a second", 500000, {2208988800u, 0x80000000u}},
        {"1980", 315532800 * kSecond, {2524521600u, 0}},
        {"last second of signed 32 bits", 2147483647 * kSecond, {4356472447u % 4294967296u, 0}},
        {"2038, past signed 32 bits", 2147483648 * kSecond + 250000, {61505152u, 0x40000000u}},
        {"the 2036 wrap", 2085978496 * kSecond, {0, 0}},
        {"2100", 4102444800 * kSecond, {2016466304u, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NtpTimestamp stamp = NtpFromMicros(c.micros);
        EXPECT_EQ(stamp.seconds, c.stamp.seconds);
        EXPECT_EQ(stamp.fraction, c.stamp.fraction);
        EXPECT_EQ(MicrosFromNtp(c.stamp), c.micros);
    }
    // The largest fraction is 999999.9998 microseconds; rounding up would move the time into the
    // next second.
    EXPECT_EQ(MicrosFromNtp({2208988800u, 0xFFFFFFFFu}), 999999) << "fraction truncates";
}

TEST(SntpPacket, RequestAndAnswerLayout) {
    const std::string request = BuildSntpRequest({0x01020304u, 0xA0B0C0D0u});
    ASSERT_EQ(request.size(), 48u);
    // Leap 0, version 1, mode 3 (client).
    EXPECT_EQ(request[0], 0x0B);
    EXPECT_EQ(request.substr(1, 39), std::string(39, '\0'));
    EXPECT_EQ(request.substr(40), "\x01\x02\x03\x04\xA0\xB0\xC0\xD0");

    // One byte is set in each field, at its first or last position, so a shifted field or a
    // reversed byte order shows.
    std::string reply(48, '\0');
    reply[24] = 1; // originate seconds 0x01000000
    reply[35] = 2; // receive seconds 2
    reply[47] = 3; // transmit fraction 3
    SntpAnswer answer;
    ASSERT_TRUE(ParseSntpAnswer(reply, answer));
    EXPECT_EQ(answer.originate.seconds, 0x01000000u);
    EXPECT_EQ(answer.receive.seconds, 2u);
    EXPECT_EQ(answer.transmit.fraction, 3u);
    // Only exactly 48 bytes are accepted: one less and one more both fail.
    EXPECT_FALSE(ParseSntpAnswer(reply.substr(0, 47), answer));
    EXPECT_FALSE(ParseSntpAnswer(reply + '\0', answer));
}

TEST(SntpQuery, WorkedExampleGivesTheOffset) {
    // The offset is the mean of T2 - T1 and T3 - T4: (10 + 9.992) / 2 = 9.996.
    SntpResponder server({{110.0, 110.002}});
    FakeClock clock = ExampleClock();
    SntpSample sample;
    ASSERT_TRUE(QuerySntp("127.0.0.1", server.Port(), clock, sample));
    EXPECT_EQ(sample.t1, 100 * kSecond);
    EXPECT_EQ(sample.t2, 110 * kSecond);
    // The binary fraction cannot hold 0.002 exactly, so one microsecond of difference is allowed.
    EXPECT_NEAR(static_cast<double>(sample.t3), 110.002 * kSecond, 1);
    EXPECT_EQ(sample.t4, 100 * kSecond + 10000);
    EXPECT_NEAR(sample.Offset(), 9.996, 1e-6);
    EXPECT_EQ(server.Request(), BuildSntpRequest(NtpFromMicros(100 * kSecond)));
}

TEST(SntpQuery, AWrongSenderIsIgnoredAndTheRealAnswerTaken) {
    // The false answer arrives first; if it were taken, the offset would be about 400.
    SntpResponder server({{500.0, 500.0, 0, /*fromOtherPort=*/true}, {110.0, 110.002}});
    FakeClock clock = ExampleClock();
    SntpSample sample;
    ASSERT_TRUE(QuerySntp("127.0.0.1", server.Port(), clock, sample));
    EXPECT_NEAR(sample.Offset(), 9.996, 1e-6);
}

TEST(SntpQuery, AnAnswerWithoutTheTimeIsIgnored) {
    // Each of the first three replies has one defect: stratum 0, leap 3, or a transmit stamp of
    // all zeros, since -2208988800 is NTP second 0. The query must go on listening after each
    // until the good one arrives.
    SntpReplyPlan kissOfDeath{0, 0};
    kissOfDeath.stratum = 0;
    SntpReplyPlan unsynchronised{500, 500};
    unsynchronised.first = 0xCC; // leap indicator 3
    SntpReplyPlan noTransmitTime{500, -2208988800.0};
    SntpResponder server({kissOfDeath, unsynchronised, noTransmitTime, {110.0, 110.002}});
    FakeClock clock = ExampleClock();
    SntpSample sample;
    ASSERT_TRUE(QuerySntp("127.0.0.1", server.Port(), clock, sample));
    EXPECT_NEAR(sample.Offset(), 9.996, 1e-6);
}

TEST(SntpQuery, NoAnswerInTheWindowFails) {
    struct Case {
        const char* what;
        SntpReplyPlan plan;
    };
    const Case cases[] = {
        {"answers after 1.5 s", {110, 110, 1500}},
        {"answers from another port", {110, 110, 0, true}},
        {"answers short", {110, 110, 0, false, 47}},
        {"answers long", {110, 110, 0, false, 49}},
        {"does not carry back our transmit time", {110, 110, 0, false, 48, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SntpResponder server({c.plan});
        FakeClock clock = ExampleClock();
        SntpSample sample;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(QuerySntp("127.0.0.1", server.Port(), clock, sample));
        const auto waited = std::chrono::steady_clock::now() - start;
        // A bad reply must not end the wait early. The bound sits 10 ms below one second to allow
        // for timer rounding.
        EXPECT_GE(waited, std::chrono::milliseconds(990));
        EXPECT_LT(waited, std::chrono::milliseconds(2000)); // a loaded machine adds some
        // Shows that the request did arrive, so the failure comes from the reply.
        EXPECT_EQ(server.Requests(), 1);
    }
}

TEST(SntpQuery, UnresolvableServerFailsAtOnce) {
    // With no scripted readings the clock would just answer 0; no responder is needed, as the name
    // already has to fail.
    FakeClock clock;
    SntpSample sample;
    // A name with blanks is refused by the resolver itself, so no name server is asked.
    EXPECT_FALSE(QuerySntp("no such host", kSntpPort, clock, sample));
    EXPECT_FALSE(QuerySntp("", kSntpPort, clock, sample));
}
