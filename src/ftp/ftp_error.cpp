/*
 * Translates a libcurl result into the session's error code and answers what that code means to
 * its callers. FtpErrorCodeFor picks the code, FallbackErrorText and ConnectionLostText give
 * wording for some codes, and IsConnectionLost tells ChangeDir whether to log off.
 * IsEmptyFolderReply works on the server's reply instead, so that a listing refused for lack of
 * files can pass as an empty folder.
 */
#include "ftp/ftp_error.h"

#include "platform/text_utils.h"

#include <curl/curl.h>

int FtpErrorCodeFor(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return kFtpTimeout;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_ACCEPT_FAILED:
        return kFtpServerRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return kFtpNameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return kFtpCannotConnect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return kFtpConnectionReset;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return kFtpConnectionDropped;
    case CURLE_PEER_FAILED_VERIFICATION:
        return kFtpUntrustedCertificate;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
        return kFtpSecureChannelError;
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
        return kFtpNoPassiveMode;
    // Any result not listed above ends here, and ConnectionLostText has a line for this code, so
    // it also counts as a lost connection.
    default:
        return kFtpInternalError;
    }
}

std::string FallbackErrorText(int code) {
    switch (code) {
    case kFtpRequestRunning:
        return "すでに実行中なので要求は受け付けられません";
    case kFtpConnectionDropped:
        return "セッションが中断されたためオペレーションが完了しませんでした";
    case kFtpNoPassiveMode:
        return "サーバはPASSIVEモードをサポートしていません";
    default:
        return {};
    }
}

// Having a text is the test: a case added to ConnectionLostText also makes ChangeDir log off on
// that code.
bool IsConnectionLost(int code) {
    return !ConnectionLostText(code).empty();
}

std::string ConnectionLostText(int code) {
    switch (code) {
    case kFtpInternalError:
        return "内部ｴﾗｰが発生しました";
    case kFtpConnectionReset:
        return "接続がﾘｾｯﾄされました";
    case kFtpConnectionDropped:
        return "接続が切れました";
    default:
        return {};
    }
}

bool IsEmptyFolderReply(int code, const std::string& reply) {
    if (code != 450 && code != 550)
        return false;
    // The phrases are lower case, so the reply is lowered first: 550 "No files found" matches, 550
    // "Permission denied" does not.
    const std::string text = AsciiLower(reply);
    for (const char* phrase : {"no files", "no such file", "not found", "empty"})
        if (text.find(phrase) != std::string::npos)
            return true;
    return false;
}
