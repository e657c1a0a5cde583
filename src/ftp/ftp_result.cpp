/*
 * Turns raw failures into an FtpResult whose cause the callers can act on. InternetFailure picks a
 * cause from the Internet code, lets a 4xx or 5xx reply in the text refine it, and lets `notFound`
 * override both. FileFailure does the like for the errno of a local file. The functions keep no
 * state between calls.
 */
#include "ftp/ftp_result.h"

#include "ftp/ftp_error.h"
#include "platform/text_utils.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// The code of a 4xx or 5xx reply at the start of `text`, else 0.
int NegativeReplyCode(const std::string& text) {
    // These checks keep std::stoi from throwing: "550 No such file" gives 550, while "226 Done"
    // and "55" give 0.
    if (text.size() < 3 || (text[0] != '4' && text[0] != '5') ||
        !std::isdigit(static_cast<unsigned char>(text[1])) ||
        !std::isdigit(static_cast<unsigned char>(text[2])))
        return 0;
    return std::stoi(text.substr(0, 3));
}

// 550 stands for every kind of "file unavailable"; only the server's words tell a missing one.
bool SaysNotFound(const std::string& reply) {
    const std::string text = AsciiLower(reply);
    for (const char* phrase : {"no such file", "not found", "does not exist", "not exist"})
        if (text.find(phrase) != std::string::npos)
            return true;
    return false;
}

FtpCause CauseOfCode(int code) {
    switch (code) {
    case kFtpTimeout:
        return FtpCause::TimedOut;
    case kFtpServerRefused:
        return FtpCause::Refused;
    case kFtpInvalidName:
        return FtpCause::InvalidName;
    case kFtpNameNotResolved:
    case kFtpCannotConnect:
    case kFtpSecureChannelError:
    case kFtpNoPassiveMode:
        return FtpCause::ConnectionFailed;
    case kFtpUntrustedCertificate:
        return FtpCause::PeerNotTrusted;
    default:
        return IsConnectionLost(code) ? FtpCause::ConnectionLost : FtpCause::Failed;
    }
}

// A server's refusal, whichever way the library reported it, names its own cause.
FtpCause CauseOfReply(int reply, const std::string& text, FtpCause fallback) {
    switch (reply) {
    case 421:
        return FtpCause::ConnectionLost;
    case 530:
        return FtpCause::LogonRefused;
    case 452:
    case 552:
        return FtpCause::HostFull;
    case 550:
        // Without one of the phrases the cause of the code stands: "550 Permission denied" with
        // kFtpServerRefused stays Refused.
        return SaysNotFound(text) ? FtpCause::NotFound : fallback;
    default:
        return fallback;
    }
}

} // namespace

FtpResult InternetFailure(int code, std::string text, bool notFound) {
    FtpCause cause = CauseOfCode(code);
    // The reply outranks the code: kFtpTimeout with a text that begins with "421" becomes
    // ConnectionLost.
    if (const int reply = NegativeReplyCode(text); reply != 0)
        cause = CauseOfReply(reply, text, cause);
    return {notFound ? FtpCause::NotFound : cause, code, std::move(text)};
}

FtpResult FileFailure(const std::string& path, int error) {
    if (error == 0)
        error = EIO;
    // A used-up disk quota counts as a full disk.
    const bool full = error == ENOSPC || error == EDQUOT;
    return {full ? FtpCause::LocalDiskFull : FtpCause::LocalFile, error,
            path + ": " + std::strerror(error)};
}
