/*
 * Runs CFtp operations against a real test server and checks the FtpResult they return: the cause,
 * the code and the start of the text. A table pairs server faults and bad local paths with the
 * operation that should hit them, and one loop gives each row its own server, folder and client. A
 * second test covers logons that fail, where no operation can run first. The log is not looked at
 * here, so the result alone must tell the caller what happened.
 */
#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "ftp/ftp_error.h"
#include "support/ftp_server.h"
#include "support/loopback_port.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a caller is told, for each way an operation can fail against a real server.
struct CauseCase {
    const char* name;
    // Faults are set before the server starts, so a row describes the server as well as the call.
    FtpTestServer::Options options;
    std::function<FtpResult(CFtp&, const TempDir& local)> act; // after a logon
    FtpCause cause;
    int code;                  // the Internet code or errno; -1: any
    // An empty string matches any text, for rows where the wording is not fixed.
    const char* textBeginning; // the server's or the system's words
};

// The rows rely on what the loop prepares: /here.txt, /big.bin with 100000 bytes and /sub on the
// server, and up.txt in the local folder. The full disk is played by /dev/full, a Linux device
// that fails writes with ENOSPC, so no real disk has to fill up.
const CauseCase kCases[] = {
    {"a missing file",
     {},
     [](CFtp& ftp, const TempDir& local) { return ftp.CopyToLocal("/gone.txt", local / "g"); },
     FtpCause::NotFound,
     kFtpServerRefused,
     "550 "},
    {"a missing folder",
     {},
     [](CFtp& ftp, const TempDir&) { return ftp.ChangeDir("/no such folder"); },
     FtpCause::NotFound,
     kFtpServerRefused,
     "550 "},
    {"a refused delete", FtpTestServer::Options().Fault("reply:DELE:550"),
     [](CFtp& ftp, const TempDir&) { return ftp.DeleteFile("/here.txt"); }, FtpCause::Refused,
     kFtpServerRefused, "550 Fault injected."},
    {"a full host", FtpTestServer::Options().Stor452(),
     [](CFtp& ftp, const TempDir& local) { return ftp.CopyToHost("/up.txt", local / "up.txt"); },
     FtpCause::HostFull, -1, "452 "},
    {"a connection dropped during a download", FtpTestServer::Options().Fault("cut:RETR:1000:0"),
     [](CFtp& ftp, const TempDir& local) {
         // 100000 is the real size of big.bin, while the fault cuts the data after 1000 bytes.
         return ftp.CopyToLocal("/big.bin", local / "big.bin", 100000);
     },
     FtpCause::ConnectionLost, -1, ""},
    {"a download cut short that the server calls complete",
     FtpTestServer::Options().Fault("no:SIZE").Fault("cut:RETR:1000:226"),
     [](CFtp& ftp, const TempDir& local) {
         // Here the server closes with 226, a success reply, after 1000 bytes. The count has to be
         // compared with the 100000 passed in, or a truncated file would pass as a good download.
         return ftp.CopyToLocal("/big.bin", local / "big.bin", 100000);
     },
     FtpCause::Incomplete, 0, "big.bin "},
    {"a server that stops answering", FtpTestServer::Options().HangOn("CWD"),
     [](CFtp& ftp, const TempDir&) { return ftp.ChangeDir("/sub"); }, FtpCause::TimedOut,
     kFtpTimeout, ""},
    {"a local folder that cannot exist",
     {},
     [](CFtp& ftp, const TempDir& local) {
         // up.txt is a plain file, so a path below it cannot be created and the system reports
         // ENOTDIR.
         return ftp.CopyToLocal("/here.txt", local / "up.txt/inside");
     },
     FtpCause::LocalFile,
     ENOTDIR,
     ""},
    {"a full local disk",
     {},
     [](CFtp& ftp, const TempDir&) { return ftp.CopyToLocal("/big.bin", "/dev/full", 100000); },
     FtpCause::LocalDiskFull,
     ENOSPC,
     "big.bin: "},
    {"a missing local file",
     {},
     [](CFtp& ftp, const TempDir& local) { return ftp.CopyToHost("/x.txt", local / "none"); },
     FtpCause::LocalFile,
     ENOENT,
     ""},
    {"an upload stopped by the person",
     {},
     [](CFtp& ftp, const TempDir& local) {
         // The stop is asked for before the copy begins, so starting a transfer must not clear a
         // pending request.
         ftp.AbortTransfer();
         return ftp.CopyToHost("/up.txt", local / "up.txt");
     },
     FtpCause::Stopped,
     0,
     "up.txt "},
};

TEST(FtpResult, EachFailureNamesItsCause) {
    for (const CauseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new server for each row keeps a fault or a dropped connection from leaking into the
        // next one.
        FtpTestServer server(c.options);
        ASSERT_TRUE(server.Started()) << server.Error();
        WriteFile(server.Root() + "/here.txt", "here");
        WriteFile(server.Root() + "/big.bin", std::string(100000, 'b'));
        std::filesystem::create_directory(server.Root() + "/sub");
        TempDir local;
        WriteFile(local / "up.txt", "up");
        CFtp ftp;
        server.Configure(ftp);
        ftp.Connection().controlTimeoutMs = 1000; // for the server that stops answering
        // The row's fault must not strike yet, since act expects a session that is logged on.
        ASSERT_TRUE(ftp.Logon());
        const FtpResult result = c.act(ftp, local);
        EXPECT_FALSE(result);
        // The causes are compared as integers so that a mismatch prints readable numbers, with the
        // result's text beside them.
        EXPECT_EQ(static_cast<int>(result.cause), static_cast<int>(c.cause)) << result.text;
        if (c.code != -1) {
            EXPECT_EQ(result.code, c.code);
        }
        EXPECT_EQ(result.text.rfind(c.textBeginning, 0), 0u) << result.text;
    }
}

TEST(FtpResult, ALogonTellsARefusedPasswordFromAnUnreachableHost) {
    FtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    CFtp refused;
    server.Configure(refused);
    // The server answers and says no, which gives LogonRefused and its own 530 text. The second
    // client gets no answer at all and must report ConnectionFailed.
    refused.Connection().password = server.WrongPassword();
    const FtpResult wrongPassword = refused.Logon();
    EXPECT_EQ(static_cast<int>(wrongPassword.cause), static_cast<int>(FtpCause::LogonRefused));
    EXPECT_EQ(wrongPassword.text.rfind("530 ", 0), 0u) << wrongPassword.text;

    CFtp unreachable;
    server.Configure(unreachable);
    unreachable.Connection().port = static_cast<std::uint16_t>(FreeLoopbackPort());
    const FtpResult noServer = unreachable.Logon();
    EXPECT_EQ(static_cast<int>(noServer.cause), static_cast<int>(FtpCause::ConnectionFailed));
    EXPECT_EQ(noServer.code, kFtpCannotConnect);

    CFileEntryList list;
    // After a failed logon a request is turned down with a cause of its own, not with the earlier
    // connection error.
    EXPECT_EQ(static_cast<int>(unreachable.ListDir("/", list).cause),
              static_cast<int>(FtpCause::NotLoggedOn));
}

} // namespace
