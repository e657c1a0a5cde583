#pragma once

#include <string>

// The session's error codes are those of the Windows internet client, which the rest of the
// system and its messages know: 12002 time-out, 12003 the server refused (its reply is the
// text), 12004 internal error, 12005 a name that cannot be sent, 12007 unknown host, 12029 cannot
// connect, 12031 connection reset, 12110 a request is already running, 12111 connection dropped,
// 12112 no passive mode, 12045 a certificate that did not verify, 12157 no TLS.
enum FtpErrorCode {
    kFtpTimeout = 12002,
    kFtpServerRefused = 12003,
    kFtpInternalError = 12004,
    kFtpInvalidName = 12005, // a name the server's encoding or an FTP command cannot carry
    kFtpNameNotResolved = 12007,
    kFtpCannotConnect = 12029,
    kFtpConnectionReset = 12031,
    kFtpRequestRunning = 12110,
    kFtpConnectionDropped = 12111,
    kFtpNoPassiveMode = 12112,
    kFtpUntrustedCertificate = 12045, // the certificate did not verify and is not trusted
    kFtpSecureChannelError = 12157,   // no TLS: refused by the server, or the handshake failed
};

// The code for a libcurl result (CURLcode) of an FTP request.
int FtpErrorCodeFor(int curlCode);

// The text shown when the client library has none of its own; empty for other codes.
std::string FallbackErrorText(int code);

// True for the codes after which the control connection is gone (the session logs off).
bool IsConnectionLost(int code);
// The line logged when a change of directory found the connection gone, else empty.
std::string ConnectionLostText(int code);

// Some servers refuse the listing of an existing but empty folder ("550 No files found")
// instead of sending nothing; every other refusal of a listing is a failure.
bool IsEmptyFolderReply(int code, const std::string& reply);
