/*
 * Checks the text side of the FTP client: log lines, error texts, rate texts, path and name
 * conversion, reply parsing and proxy settings. The helpers for paths, replies and rates are
 * called directly with literal input, while the log tests drive a CFtp that writes into a
 * RecordingOutput. A single test starts a server, and it then points the client at a port where
 * the logon must fail. The expected strings are exact, so a change of wording or trimming shows up
 * here.
 */
#include "ftp/ftp.h"
#include "ftp/ftp_connection.h"
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"
#include "ftp/transfer_progress.h"
#include "support/ftp_server.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using Lines = std::vector<std::string>;

TEST(FtpLog, KeepsTheLimitThenAddsEveryNonEmptyLine) {
    CFtp ftp;
    // With no output set there is nowhere to write, so Log returns 0 instead of failing.
    EXPECT_EQ(ftp.Log("nobody listens"), 0);
    RecordingOutput output;
    ftp.SetOutput(&output);
    for (int i = 0; i < 1000; ++i)
        output.lines.push_back("old");
    // One call makes room once and then adds its lines: 1000 old lines lose one, and the two new
    // ones bring the count to 1001. The limit can therefore be passed by a call that adds several
    // lines.
    EXPECT_EQ(ftp.Log("first\n", "second"), 1);
    EXPECT_EQ(output.lines.size(), 1001u);
    EXPECT_EQ(Lines(output.lines.end() - 2, output.lines.end()), (Lines{"first", "second"}));

    output.lines.clear();
    // The text is split at line feeds, the empty middle piece is dropped, and the blanks around b
    // are trimmed.
    ftp.Log("a\n\n  b  ");
    EXPECT_EQ(output.lines, (Lines{"a", "b"}));
}

TEST(FtpLog, SmallLimitDropsTheOldestLines) {
    CFtp ftp;
    RecordingOutput output;
    ftp.SetOutput(&output, 2);
    ftp.Log("1");
    ftp.Log("2");
    ftp.Log("3");
    // The third call finds two lines at a limit of 2, so "1" goes before "3" is added.
    EXPECT_EQ(output.lines, (Lines{"2", "3"}));
}

TEST(FtpLog, RateTexts) {
    // The pairs sit on both sides of each unit change. 1048575 is still below 1 MB, so it is shown
    // in KB and rounds up to 1024.0.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0 B/秒"},          {1023, "1023 B/秒"},
        {1024, "1.0 KB/秒"},    {1048575, "1024.0 KB/秒"},
        {1048576, "1.0 MB/秒"}, {5 << 20, "5.0 MB/秒"}};
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(RateText(rate), text) << rate;
}

TEST(FtpLog, ErrorsWithoutAServerTextUseTheFallbacks) {
    CFtp ftp;
    RecordingOutput output;
    ftp.SetOutput(&output);
    // The empty second argument stands for a failure that came with no words from the server.
    // Codes 12110 to 12112 then get a fixed text, while 12002 has none and leaves the line bare
    // after the ">".
    ftp.ReportInternetError(InternetFailure(12110, {}));
    ftp.ReportInternetError(InternetFailure(12111, {}));
    ftp.ReportInternetError(InternetFailure(12112, {}));
    ftp.ReportInternetError(InternetFailure(12002, {}));
    EXPECT_EQ(output.lines,
              (Lines{"ERR(12110)>すでに実行中なので要求は受け付けられません",
                     "ERR(12111)>セッションが中断されたためオペレーションが完了しませんでした",
                     "ERR(12112)>サーバはPASSIVEモードをサポートしていません", "ERR(12002)>"}));
}

TEST(FtpLog, OnlyTheThreeLostCodesEndTheSession) {
    for (const int code : {12004, 12031, 12111})
        EXPECT_TRUE(IsConnectionLost(code)) << code;
    // 12002, the time-out, belongs here: a slow answer must not log the session off.
    for (const int code : {0, 12002, 12003, 12029, 12110, 12112})
        EXPECT_FALSE(IsConnectionLost(code)) << code;
}

TEST(FtpLog, NoServerMeansCannotConnect) {
    FtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    CFtp ftp;
    server.Configure(ftp);
    ftp.Connection().port = 1; // nothing listens there
    RecordingOutput output;
    ftp.SetOutput(&output);
    EXPECT_FALSE(ftp.Logon());
    // rfind with position 0 can match at the start alone, so this is a prefix test. The text after
    // the code is left open.
    EXPECT_EQ(output.lines.back().rfind("ERR(12029)>", 0), 0u) << output.lines.back();
}

TEST(HostNames, UrlPathsAreAbsoluteAndEscaped) {
    EXPECT_EQ(UrlPathOf("/"), "%2F");
    // The leading slash becomes %2F, which makes the path absolute in an FTP URL, while the inner
    // slash stays a separator. A bare #, ? or % would otherwise be read as URL syntax.
    EXPECT_EQ(UrlPathOf("/a b/c#?%.html"), "%2Fa%20b/c%23%3F%25.html");
    EXPECT_EQ(UrlPathOf("/日"), "%2F%E6%97%A5");
}

TEST(HostNames, RelativePathsJoinTheFolder) {
    EXPECT_EQ(AbsoluteHostPath("/www", "a.html", '/'), "/www/a.html");
    // The root already ends in the separator, so no second one is added.
    EXPECT_EQ(AbsoluteHostPath("/", "a.html", '/'), "/a.html");
    EXPECT_EQ(AbsoluteHostPath("/www", "/abs", '/'), "/abs");
    EXPECT_EQ(AbsoluteHostPath("/www", "", '/'), "/www");
    EXPECT_EQ(AbsoluteHostPath("\\www", "a", '\\'), "\\www\\a");
}

TEST(HostNames, PwdRepliesUndoubleQuotes) {
    EXPECT_EQ(FolderOfPwdReply("257 \"/a b\" is the current directory."), "/a b");
    // Inside the quoted path a doubled quote stands for one quote, so the parser must not stop at
    // the first of a pair.
    EXPECT_EQ(FolderOfPwdReply("257 \"/say \"\"hi\"\"\" ok"), "/say \"hi\"");
    EXPECT_EQ(FolderOfPwdReply("257 no quotes"), "");
}

TEST(HostNames, WireNamesFollowTheServerEncoding) {
    std::string wire;
    ASSERT_TRUE(ToWireName("日本.txt", false, wire));
    // In code page 932 each of the two kanji takes two bytes: 93 FA and 96 7B.
    EXPECT_EQ(wire, "\x93\xfa\x96\x7b.txt");
    std::string back;
    ASSERT_TRUE(FromWireName(wire, false, back));
    EXPECT_EQ(back, "日本.txt");
    // Code page 932 has no ü, so the conversion fails rather than sending a substitute that names
    // another file.
    EXPECT_FALSE(ToWireName("ü.txt", false, wire));
    EXPECT_TRUE(ToWireName("ü.txt", true, wire));
    // A line break would end the command and start a second one, so the name is refused even when
    // UTF-8 could carry it.
    EXPECT_FALSE(ToWireName("a\r\nDELE b", true, wire));
    EXPECT_FALSE(FromWireName("\xff", true, back));
}

// Taking a failed listing for an empty folder would let a mirror delete a whole tree.
TEST(FtpLog, OnlyNoFilesAnswersMeanAnEmptyFolder) {
    // Both the code and the words count: 550 with "Permission denied" is a failure, and so is 500
    // although its text contains "No files".
    const std::tuple<int, const char*, bool> cases[] = {
        {550, "550 No files found.", true},
        {450, "450 No files found", true},
        {550, "550 No such file or directory.", true},
        {550, "550 Permission denied.", false},
        {426, "426 Connection closed; transfer aborted.", false},
        {500, "500 No files here, command not understood", false},
    };
    for (const auto& [code, reply, empty] : cases)
        EXPECT_EQ(IsEmptyFolderReply(code, reply), empty) << reply;
}

TEST(FtpProxy, AccessTypesChooseTheProxy) {
    FtpConnectionSettings settings;
    settings.site.proxyHost = "p";
    settings.site.proxyPort = 8021;
    settings.site.accessType = 0;
    EXPECT_TRUE(ProxyFor(settings).fromEnvironment);
    settings.site.accessType = 1;
    EXPECT_FALSE(ProxyFor(settings).fromEnvironment);
    EXPECT_EQ(ProxyFor(settings).url, "");
    settings.site.accessType = 2;
    EXPECT_EQ(ProxyFor(settings).url, "http://p:8021");
    EXPECT_EQ(ProxyFor(settings).bypass, "");
    settings.site.proxyBypass = "*.local;intra\r\n10.0.0.1 ";
    // The star before .local is dropped, semicolon and line break both become commas, and the
    // trailing blank disappears.
    EXPECT_EQ(ProxyFor(settings).bypass, ".local,intra,10.0.0.1");
}

TEST(FtpLog, SeparatorBecomesBackslashForGood) {
    CFtp ftp;
    ftp.DetectSeparator("/www");
    EXPECT_EQ(ftp.m_chSeparator, '/');
    ftp.DetectSeparator("\\www");
    // A later path with a forward slash does not switch the separator back.
    ftp.DetectSeparator("/again");
    EXPECT_EQ(ftp.m_chSeparator, '\\');
}

} // namespace
