/*
 * Checks how CFtpServerArray loads a comma-separated list of server presets. Most cases build a
 * small file as text, load it through LoadText and compare the records or the count. The remaining
 * tests cover the file's encoding, loading twice, a missing file and the list that ships with the
 * program. Together they fix which header is accepted, how a damaged field is read and where the
 * list ends.
 */
#include "ftp/ftp_server_array.h"

#include "platform/text_codec.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The third field is the format number. Loading depends on the title, the notice and this 3, while
// the date may be absent.
const std::string kHeader =
    "Veltrane FTP Server list,Copyright (C) Brackenby Software,3,2024/06/01\n";

struct LoadResult {
    bool ok;
    CFtpServerArray presets;
};

// Goes through a real file because Load takes a path. The Load result is kept beside the presets,
// since a valid file with no records also gives a count of 0.
LoadResult LoadText(const std::string& text) {
    TempDir dir;
    WriteFile(dir / "FtpServ.txt", text);
    LoadResult result;
    result.ok = result.presets.Load(dir / "FtpServ.txt");
    return result;
}

} // namespace

TEST(FtpServerArray, ReadsEachFieldOfADataLine) {
    struct Case {
        const char* what;
        std::string line;
        CFtpServer expected;
    };
    // The fifth field is in megabytes and is stored in bytes: 10 becomes 10 * 1048576 = 10485760.
    // 5000 would be 5242880000, past the int range, so it stops at INT_MAX. Numbers are read up to
    // the first character that is not a digit, so 0.5 gives 0, 2.9 gives 2 and "lots" gives 0.
    // Missing fields become empty or 0 and do not reject the line.
    const Case cases[] = {
        {"all six fields, CR LF",
         "ﾛﾘﾎﾟｯﾌﾟ,ftp-?.lolinet.example,/,4096,10,veltrtdf.htm\r\n",
         {"ﾛﾘﾎﾟｯﾌﾟ", "ftp-?.lolinet.example", "/", 4096, 10485760, "veltrtdf.htm"}},
        {"five fields", "A,h,www,512,3\n", {"A", "h", "www", 512, 3 << 20, ""}},
        {"capacity not a number", "A,h,www,512,lots\n", {"A", "h", "www", 512, 0, ""}},
        {"leading digits only", "A,h,,0.5,2.9,-9\n", {"A", "h", "", 0, 2 << 20, "-9"}},
        {"blank before a comma stays", "Name ,h,d,1,1,x\n", {"Name ", "h", "d", 1, 1 << 20, "x"}},
        {"blanks after a comma go", "A,  h,   d,1,1,  x\n", {"A", "h", "d", 1, 1 << 20, "x"}},
        {"fields past the sixth ignored",
         "A,h,d,1,1,x,extra,more\n",
         {"A", "h", "d", 1, 1 << 20, "x"}},
        {"only a name", "A\n", {"A", "", "", 0, 0, ""}},
        {"no line feed at the end", "Last,h,d,2048,20,", {"Last", "h", "d", 2048, 20 << 20, ""}},
        {"capacity past 32 bits saturates", "A,h,d,1,5000,x\n", {"A", "h", "d", 1, INT_MAX, "x"}},
        {"negative capacity is none", "A,h,d,1,-5,x\n", {"A", "h", "d", 1, 0, "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = LoadText(kHeader + c.line);
        EXPECT_TRUE(result.ok);
        // Stops this test on a wrong count, because GetAt would otherwise hand back a default
        // record and blur the cause.
        ASSERT_EQ(result.presets.GetSize(), 1);
        const CFtpServer got = result.presets.GetAt(0);
        EXPECT_EQ(got.m_strName, c.expected.m_strName);
        EXPECT_EQ(got.m_strHost, c.expected.m_strHost);
        EXPECT_EQ(got.m_strHostDir, c.expected.m_strHostDir);
        EXPECT_EQ(got.m_nClusterSize, c.expected.m_nClusterSize);
        EXPECT_EQ(got.m_nCapacity, c.expected.m_nCapacity);
        EXPECT_EQ(got.m_strTimeDiff, c.expected.m_strTimeDiff);
    }
}

TEST(FtpServerArray, HeaderAndListEnd) {
    const std::string a = "A,h,d,1,1,x\n", b = "B,h,d,1,1,x\n";
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int count;
    };
    // A refused header gives false and no records even though a good line follows it. An empty
    // line, a blank line or an empty name ends the list without an error, so record b after it is
    // not read and the count stays 1.
    const Case cases[] = {
        {"two records", kHeader + a + b, true, 2},
        {"header without a date",
         "Veltrane FTP Server list,Copyright (C) Brackenby Software,3\n" + a, true, 1},
        {"format 2", "Veltrane FTP Server list,Copyright (C) Brackenby Software,2\n" + a, false, 0},
        {"other notice", "Veltrane FTP Server list,(C) Someone,3\n" + a, false, 0},
        {"other title", "FTP Server list,Copyright (C) Brackenby Software,3\n" + a, false, 0},
        {"empty file", "", false, 0},
        {"header only", kHeader, true, 0},
        {"empty line ends the list", kHeader + a + "\n" + b, true, 1},
        {"blank line ends the list", kHeader + a + "  \r\n" + b, true, 1},
        {"empty name ends the list", kHeader + a + ",h,d,1,1,x\n" + b, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = LoadText(c.text);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.presets.GetSize(), c.count);
    }
}

TEST(FtpServerArray, ReadsCodePage932AndReloadsFresh) {
    std::string cp932;
    ASSERT_TRUE(
        Utf8ToCp932(kHeader + "ﾊﾟﾜｰｻｰﾊﾞｰ,sv?.powerserver.example,ﾄﾞﾒｲﾝ名,4096,1,\r\n", cp932));
    TempDir dir;
    WriteFile(dir / "FtpServ.txt", cp932);
    CFtpServerArray presets;
    ASSERT_TRUE(presets.Load(dir / "FtpServ.txt"));
    // Loading again must replace the records; appending would make the count 2.
    ASSERT_TRUE(presets.Load(dir / "FtpServ.txt"));
    ASSERT_EQ(presets.GetSize(), 1);
    EXPECT_EQ(presets.GetAt(0).m_strName, "ﾊﾟﾜｰｻｰﾊﾞｰ");
    EXPECT_EQ(presets.GetAt(0).m_strHostDir, "ﾄﾞﾒｲﾝ名");

    EXPECT_FALSE(presets.Load(dir / "missing.txt"));
    // A failed load also empties the array, so presets from the earlier file do not linger.
    EXPECT_EQ(presets.GetSize(), 0);
    EXPECT_EQ(presets.GetAt(5).m_nClusterSize, 512) << "out of range gives a default record";
}

TEST(FtpServerArray, ShippedListLoadsWithFictionalHostsOnly) {
    CFtpServerArray presets;
    ASSERT_TRUE(presets.Load(VELTRANE_SOURCE_DIR "/data/program/FtpServ.txt"));
    ASSERT_GE(presets.GetSize(), 5);
    bool placeholders = false;
    for (int i = 0; i < presets.GetSize(); ++i) {
        const CFtpServer preset = presets.GetAt(i);
        SCOPED_TRACE(preset.m_strName);
        EXPECT_TRUE(preset.m_strHost.ends_with(".example"));
        EXPECT_GT(preset.m_nClusterSize, 0);
        // The result is gathered over the whole list, because a preset may have a plain host. It
        // is enough that one host contains ? or *.
        placeholders |= preset.m_strHost.find_first_of("?*") != std::string::npos;
    }
    EXPECT_TRUE(placeholders);
}
