#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PeerIdentity;

// One logged-on connection to a host, in the vocabulary of FTP: raw commands with their reply
// lines, listings (MLSD or LIST text), MLST, and streamed files. An FTP connection sends them as
// they are; an SFTP connection carries them out with SFTP requests and answers as an FTP server
// would, so the session above serves both alike. Paths are absolute and already in the
// server's encoding. Every request reports failure as a code of the session's error vocabulary
// (ftp_error.h), with the last reply kept for 12003.
class HostConnection {
  public:
    // Called with each block of received data; false stops the transfer.
    using DataSink = std::function<bool(const char* data, std::size_t size)>;
    // Fills up to `size` bytes; returns the count (0 at the end), or kAbort.
    using DataSource = std::function<std::size_t(char* buffer, std::size_t size)>;
    static constexpr std::size_t kAbort = static_cast<std::size_t>(-1);

    virtual ~HostConnection() = default;

    // Logs in (retrying a refused or timed-out connect as the settings say) and reads the login
    // folder.
    virtual bool Open() = 0;

    // Sends raw commands in order; `replies` gets the final reply line of each. False only when
    // the connection failed; a refused command is a reply like any other.
    virtual bool Commands(const std::vector<std::string>& commands,
                          std::vector<std::string>& replies) = 0;
    // Sends a listing command (e.g. "MLSD", "LIST -a") for `path`. With `fromInside` the
    // command goes without an argument from inside the folder `path`; otherwise `path` is its
    // argument, as MLSD defines it.
    virtual bool List(const std::string& path, const std::string& command, bool fromInside,
                      const DataSink& sink) = 0;
    // Sends one command whose answer comes on the control connection (MLST): `lines` gets the
    // lines of its reply that begin with a blank, LastReplyCode() the code.
    virtual bool Query(const std::string& command, std::vector<std::string>& lines) = 0;
    // `onOpened` runs when the server has opened the host file, before any data. With
    // `sizeKnown` the caller checks the count itself, so no size need be asked for first.
    virtual bool Download(const std::string& path, bool ascii, bool sizeKnown,
                          const std::function<bool()>& onOpened, const DataSink& sink) = 0;
    // A rename of the file just uploaded into its place, in the upload's own request: RNFR
    // and RNTO follow the SIZE reply only when `allowed` approves the size it tells, so that
    // no part takes a file's place. A connection may leave it untried (`approved` false).
    struct Placement {
        std::string to; // the path the file goes to
        std::function<bool(std::int64_t hostSize)> allowed;
        bool approved = false;
        // The final replies to RNFR and RNTO, once approved.
        std::vector<std::string> replies;
    };
    // With `askSize` the host's size of the file is asked for right after it, in the same
    // request; SizeAfterUpload tells it then, -1 when the host did not. A `placement` needs
    // `askSize`; an upload held back before the rename is a good one.
    virtual bool Upload(const std::string& path, bool ascii, bool askSize, const DataSource& source,
                        Placement* placement) = 0;
    virtual std::int64_t SizeAfterUpload() const = 0;

    // After a failed request: its code; the code 0 means the data callbacks stopped it.
    virtual int ErrorCode() const = 0;
    virtual std::string ErrorText() const = 0;
    virtual const std::string& LastReply() const = 0;
    // The reply code of the last reply line.
    virtual int LastReplyCode() const = 0;
    // After a failed request, or a command or query refused: the server said that the file or
    // folder is not there.
    virtual bool NotFound() const = 0;
    // After a failed List: the server refused the listing command itself (the folder exists).
    virtual bool ListingRefused() const = 0;
    // After a failure with the code kFtpUntrustedCertificate: the peer refused, when the
    // person may still trust it.
    virtual const PeerIdentity* RefusedPeer() const = 0;

    virtual const std::string& EntryPath() const = 0;
    virtual bool OffersUtf8() const = 0;
    virtual bool OffersMlsd() const = 0;
};
