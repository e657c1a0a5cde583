#pragma once

#include <string>
#include <utility>

// What ended a session operation, in the terms its callers act on.
enum class FtpCause {
    Ok,
    NotLoggedOn,      // there was no connection; nothing was sent
    ConnectionFailed, // the host could not be reached, or no secure channel could be set up
    PeerNotTrusted,   // the certificate or host key did not verify and was not trusted
    ConnectionLost,   // the connection went away (reset, dropped, "421")
    TimedOut,
    LogonRefused, // the server refused the user or the password ("530")
    NoPassword,   // the person was asked for the password and gave none
    NotFound,     // the server has no such file or folder
    HostFull,     // the server's storage is full ("452", "552")
    Refused,      // the server refused otherwise; its reply is the text
    InvalidName,  // a name the server's encoding or an FTP command cannot carry
    LocalFile,    // a local file or folder could not be read or written
    LocalDiskFull,
    Stopped,    // the person or AbortTransfer stopped the transfer part way
    Incomplete, // the file arrived with another size than it has
    Failed,     // anything else the client library reported
};

// The outcome of one session operation: true for success; otherwise its cause, the code behind
// it (the Internet code of ftp_error.h for what the connection reported, errno for a local file,
// else 0) and the server's reply or the system's text.
struct FtpResult {
    FtpResult() = default;
    FtpResult(FtpCause why, int number = 0, std::string words = {})
        : cause(why), code(number), text(std::move(words)) {}

    FtpCause cause = FtpCause::Ok;
    int code = 0;
    std::string text;

    explicit operator bool() const { return cause == FtpCause::Ok; }
};

// A failed request, from its Internet code and the text the connection gave with it (the
// server's reply for 12003, and for other codes when the server said why); `notFound` when the
// connection knows that the file or folder is not there.
FtpResult InternetFailure(int code, std::string text, bool notFound = false);
// The local file or folder `path` could not be used: `error` is errno (0 counts as EIO).
FtpResult FileFailure(const std::string& path, int error);
