/*
 * Maps the cause of a failed run to its exit status in one switch, with causes that share a status
 * grouped under one return.
 */
#include "cli/exit_status.h"

ExitStatus ExitStatusFor(FtpCause cause) {
    switch (cause) {
    case FtpCause::LogonRefused:
        return kExitLogonRefused;
    case FtpCause::NoPassword:
    case FtpCause::NotLoggedOn:
    case FtpCause::ConnectionFailed:
    case FtpCause::PeerNotTrusted:
    case FtpCause::ConnectionLost:
    case FtpCause::TimedOut:
        return kExitConnection;
    case FtpCause::LocalFile:
    case FtpCause::LocalDiskFull:
        return kExitLocalFileSystem;
    case FtpCause::Stopped:
        return kExitStopped;
    // A cause without its own case also ends here, as status 1.
    default:
        return kExitSomeFailed;
    }
}
