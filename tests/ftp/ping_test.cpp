/*
 * Tests ping from the bytes of a packet up to the text shown to the user. Helpers build requests,
 * replies and error reports by hand, and CheckEchoPacket has to sort them into replies, errors and
 * unrelated traffic. PingSeriesText is driven by a scripted echo function, so its wording and its
 * stopping rule are checked without a network. The last two tests call the real Ping; the loopback
 * one is skipped where the system grants no ICMP socket.
 */
#include "ftp/ftp.h"
#include "ftp/ping.h"
#include "ftp/ping_packet.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint16_t kId = 0x1234, kSeq = 7;

// The checksum covers its own field, so the two bytes must be zero while it is computed. It is
// stored high byte first, as the network order demands.
void SetChecksum(std::string& icmp) {
    icmp[2] = icmp[3] = 0;
    const std::uint16_t sum = IcmpChecksum(icmp);
    icmp[2] = static_cast<char>(sum >> 8);
    icmp[3] = static_cast<char>(sum & 0xFF);
}

// What a host answers to our request, optionally with its data changed.
std::string EchoReply(std::uint16_t id = kId, std::uint16_t seq = kSeq, char garble = 0) {
    std::string icmp = BuildEchoRequest(id, seq);
    icmp[0] = 0;
    // Byte 8 is the first one after the ICMP header. The checksum is redone afterwards, so a
    // garbled reply is still a valid packet and differs only in its data; a garble of 0 changes
    // nothing.
    icmp[8] = static_cast<char>(icmp[8] ^ garble);
    SetChecksum(icmp);
    return icmp;
}

std::string WithIpHeader(const std::string& icmp) {
    std::string ip(20, '\0');
    // Version 4 and a header length of 5 words, which is 20 bytes. The remaining fields stay zero
    // except the protocol.
    ip[0] = 0x45;
    ip[9] = 1; // ICMP
    return ip + icmp;
}

// A "port unreachable" report quoting the first 8 bytes of a request.
std::string Unreachable(const std::string& request) {
    std::string icmp(8, '\0');
    icmp[0] = 3;
    icmp[1] = 3;
    // The quoted 8 bytes are the ICMP header of the request. They hold its id and sequence number,
    // which is what lets a report be matched to the request that caused it.
    icmp += WithIpHeader(request.substr(0, 8));
    SetChecksum(icmp);
    return icmp;
}

// On a raw socket the packet comes with its IP header and the id has to match. On a datagram
// socket there is no IP header, and the kernel sets its own id, so only the sequence number can be
// compared.
constexpr EchoPacketForm kRaw{true, true}, kDatagram{false, false};

bool CanOpenIcmpSocket(int type) {
    const int fd = socket(AF_INET, type, IPPROTO_ICMP);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

} // namespace

TEST(PingPacket, RequestCarriesThePayloadWithItsZeroByte) {
    // The 16-bit words add up to 0x2DDF0; folding the carry gives 0xDDF2, and its complement is
    // 0x220D.
    EXPECT_EQ(IcmpChecksum(std::string("\x00\x01\xF2\x03\xF4\xF5\xF6\xF7", 8)), 0x220D)
        << "the worked example of RFC 1071";
    const std::string request = BuildEchoRequest(kId, kSeq);
    ASSERT_EQ(request.size(), 8u + 30u);
    EXPECT_EQ(request.substr(0, 2), std::string("\x08\x00", 2));
    EXPECT_EQ(request.substr(4, 4), std::string("\x12\x34\x00\x07", 4));
    // The text has 29 characters, and the 30th byte is the terminating zero, which is sent too.
    EXPECT_EQ(request.substr(8), std::string("Hi Who are you? I'm Veltrane.", 30));
    // Summing a packet together with its correct checksum gives zero, so a receiver needs no
    // separate comparison.
    EXPECT_EQ(IcmpChecksum(request), 0);
}

TEST(PingPacket, ClassifiesWhatArrives) {
    const std::string reply = EchoReply();
    std::string damaged = reply;
    // The checksum is left as it was, unlike in the padded packet below, where it is renewed so
    // that only the extra bytes differ.
    damaged[10] ^= 1;
    std::string padded = reply + "junk";
    SetChecksum(padded);
    std::string longIpHeader = WithIpHeader(reply);
    longIpHeader[0] = 0x4F; // claims 60 bytes of header
    struct Case {
        const char* what;
        std::string packet;
        EchoPacketForm form;
        EchoMatch match;
        bool intact;
    };
    const Case cases[] = {
        {"reply on a datagram socket", reply, kDatagram, EchoMatch::Reply, true},
        {"reply behind its IP header", WithIpHeader(reply), kRaw, EchoMatch::Reply, true},
        {"garbled data", EchoReply(kId, kSeq, 0x20), kDatagram, EchoMatch::Reply, false},
        {"extra bytes after the zero", padded, kDatagram, EchoMatch::Reply, true},
        {"our own request on loopback", WithIpHeader(BuildEchoRequest(kId, kSeq)), kRaw,
         EchoMatch::Unrelated, false},
        {"another program's echo", WithIpHeader(EchoReply(99, kSeq)), kRaw, EchoMatch::Unrelated,
         false},
        {"the kernel's id on a datagram socket", EchoReply(99, kSeq), kDatagram, EchoMatch::Reply,
         true},
        {"an earlier sequence", EchoReply(kId, 6), kDatagram, EchoMatch::Unrelated, false},
        {"bad checksum", damaged, kDatagram, EchoMatch::Unrelated, false},
        {"too short", reply.substr(0, 6), kDatagram, EchoMatch::Unrelated, false},
        {"IP header longer than the packet", longIpHeader.substr(0, 40), kRaw, EchoMatch::Unrelated,
         false},
        {"unreachable, about our request", WithIpHeader(Unreachable(BuildEchoRequest(kId, kSeq))),
         kRaw, EchoMatch::Error, false},
        {"unreachable, about another request", WithIpHeader(Unreachable(BuildEchoRequest(kId, 3))),
         kRaw, EchoMatch::Unrelated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool intact = false;
        EXPECT_EQ(CheckEchoPacket(c.packet, c.form, kId, kSeq, intact), c.match);
        // The flag has a meaning only for a reply; the false in the other rows is not checked.
        if (c.match == EchoMatch::Reply) {
            EXPECT_EQ(intact, c.intact);
        }
    }
}

TEST(PingSeries, TextOfUpToThreeEchoes) {
    struct Echo {
        int ok;
        bool intact;
        std::uint32_t ms;
    };
    struct Case {
        const char* what;
        std::vector<Echo> echoes;
        std::string text;
        std::size_t echoesSent;
    };
    // Only the first echo decides between the intact and the garbled wording: the first row stays
    // "intact" although its third echo is not. The first failure ends the series, and the times
    // gathered so far are still shown.
    const Case cases[] = {
        {"three intact",
         {{1, true, 12}, {1, true, 7}, {1, false, 9}},
         "192.0.2.7 からﾋﾟﾝｸﾞの応答あり 12ms, 7ms, 9ms",
         3},
        {"garbled first",
         {{1, false, 5}, {1, true, 6}, {1, true, 7}},
         "192.0.2.7 からﾋﾟﾝｸﾞの応答はﾃﾞｰﾀ化け 5ms, 6ms, 7ms",
         3},
        {"second fails: no third",
         {{1, true, 3}, {0, false, 0}},
         "192.0.2.7 からﾋﾟﾝｸﾞの応答あり 3ms",
         2},
        {"third fails",
         {{1, true, 3}, {1, true, 4}, {0, false, 0}},
         "192.0.2.7 からﾋﾟﾝｸﾞの応答あり 3ms, 4ms",
         3},
        {"first fails", {{0, false, 0}}, "ﾋﾟﾝｸﾞの応答なし", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t sent = 0;
        const std::string text =
            PingSeriesText([&](bool& intact, std::uint32_t& ms, std::string& address) {
                // at() throws if more echoes are requested than the row provides, so a series that
                // goes on too long fails the test.
                const Echo& e = c.echoes.at(sent++);
                intact = e.intact;
                ms = e.ms;
                address = "192.0.2.7";
                return e.ok;
            });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(sent, c.echoesSent);
    }
}

TEST(Ping, LoopbackAnswersWithIntactData) {
    if (!CanOpenIcmpSocket(SOCK_DGRAM) && !CanOpenIcmpSocket(SOCK_RAW))
        GTEST_SKIP() << "neither an ICMP datagram socket (net.ipv4.ping_group_range) nor a raw "
                        "socket (root / CAP_NET_RAW) is available here";
    bool intact = false;
    // A start value above the limit checked below shows that Ping really wrote the time.
    std::uint32_t ms = 99999;
    std::string address;
    ASSERT_EQ(Ping("127.0.0.1", intact, ms, address), 1);
    EXPECT_TRUE(intact);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_LT(ms, 3000u);
    CFtp session; // the session pings the site's server address
    session.Connection().host = "127.0.0.1";
    // The times vary from run to run, so rfind at position 0 compares just the beginning of the
    // text.
    EXPECT_EQ(PingSeriesText([&](bool& i, std::uint32_t& m, std::string& a) {
                  return session.Ping(i, m, a);
              }).rfind("127.0.0.1 からﾋﾟﾝｸﾞの応答あり ", 0),
              0u);
}

TEST(Ping, UnresolvableNamesGetNoReply) {
    // A name with blanks is refused by the resolver itself, so no name server is asked.
    for (const char* host : {"", "no such host"}) {
        SCOPED_TRACE(host);
        bool intact = true;
        std::uint32_t ms = 0;
        std::string address;
        // Successful calls do not reset errno, so an older value could pass for the one expected
        // here.
        errno = 0;
        EXPECT_EQ(Ping(host, intact, ms, address), 0);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(PingSeriesText([&](bool& i, std::uint32_t& m, std::string& a) {
                      return Ping(host, i, m, a);
                  }),
                  "ﾋﾟﾝｸﾞの応答なし");
    }
}
