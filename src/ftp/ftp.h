#pragma once

#include "ftp/ftp_result.h"
#include "ftp/host_connection.h"
#include "ftp/site_connection.h"
#include "platform/keyring.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CFileEntry;
class CFileEntryList;
struct FtpConnectionSettings;
struct PeerIdentity;
class Prompter;
class SessionOutput;
struct stat;
enum class LineResult;

// The FTP session of a site: its connection settings and, once logged on, the one control
// connection that every operation uses. Operations block, run on the calling thread, never
// throw, and return a result that is true for success and otherwise carries its cause and the
// server's or system's text. Host paths are UTF-8 with the host's separator; relative ones are
// taken from the current directory. The directory and file operations fail at once with
// NotLoggedOn, without a log line, when the session is not logged on.
class CFtp {
  public:
    CFtp();
    virtual ~CFtp();
    CFtp(const CFtp&) = delete;
    CFtp& operator=(const CFtp&) = delete;

    // Every setting to its default. An open connection stays open (it is closed by Logoff).
    void SetDefaults();
    // The settings the next logon uses; a change does not touch an open connection.
    SiteConnection& Connection() { return m_connection; }
    const SiteConnection& Connection() const { return m_connection; }
    // Takes over the connection settings of a session that is logged on, with the password and
    // secrets that its logon used (stored, from the keyring or typed), so that this session logs
    // on as it did without asking anybody: an extra connection of the same run.
    void TakeLogonFrom(const CFtp& main);
    // Called with a host path just before a file goes there in place, as on a host that
    // renames nothing: cut short, that file is a part under the real name. Extra connections
    // that take the logon take this too.
    void SetDirectUploadNote(std::function<void(const std::string& hostPath)> note) {
        m_noteDirectUpload = std::move(note);
    }
    // Called with an upload's temporary host path and true just before the file goes there,
    // and with false once that part is gone (renamed over its target or deleted): what is
    // still noted when a run is killed is left on the host, where no listing may ever show it
    // (the black-hole comparison lists nothing). Extra connections take this too.
    void SetPartNote(std::function<void(const std::string& hostPath, bool present)> note) {
        m_notePart = std::move(note);
    }
    // Deletes a part that an earlier run noted and left; the log names it only when it was
    // there. False when the host could not be asked.
    bool RemoveLeftPart(const std::string& hostPath);

    // Prepares the session (proxy, time-outs); Logon calls it. Logs the Internet lines.
    virtual FtpResult Connect();
    virtual int Disconnect();
    // Connect, then log on with Connection(); asks for the password when none is stored.
    // Afterwards GetCurDir answers the login folder.
    virtual FtpResult Logon();
    // Closes the connection (if any), then Disconnect. Always 1.
    virtual int Logoff();
    bool IsLoggedOn() const;
    // Logged on over SFTP: uploads keep the local modification time on the host, and listings
    // carry exact times, so no time difference needs measuring.
    bool KeepsModificationTimes() const { return IsLoggedOn() && m_bKeepsTimes; }

    // The current directory, as PWD would answer it (absolute).
    virtual FtpResult GetCurDir(std::string& dir);
    // A lost connection (12004, 12031, 12111) logs its reason and logs off.
    virtual FtpResult ChangeDir(const std::string& hostPath);
    // Back up into the folder the session came down from: without a CWD where that folder is a
    // plain absolute path (every command names its full path), else as ChangeDir("..").
    FtpResult ChangeToParent();
    // Into a folder of the current one that was just listed or made. On a host that lists by
    // path (MLSD) the folder's own listing tells whether it is still there, so no CWD goes;
    // elsewhere as ChangeDir.
    FtpResult EnterListedFolder(const std::string& name);
    // Logged on to a host that lists a folder by its path (MLSD): a listing tells whether the
    // folder is there, so it needs no CWD first.
    bool ListsByPath() const;
    // Lists `hostPath` (empty: the current directory) into `list`, dot-files included. A
    // listing that fails is a failure with the error logged, never an empty folder; names that
    // cannot be file names are logged and left out.
    virtual FtpResult ListDir(const std::string& hostPath, CFileEntryList& list);
    // The entry of one host file or folder exactly as its folder's listing shows it, without
    // listing the folder: MLST where the server offers MLSD; otherwise, for a `knownFile` only,
    // a LIST of its name (a folder's LIST would show what it holds). A failure, with nothing
    // logged, when the host does not answer so; the caller then lists the folder.
    FtpResult ListEntry(const std::string& hostPath, CFileEntry& entry, bool knownFile);
    // Streams the host file into `destination` / from `source`; no log line of their own.
    // `expectedSize` -1 leaves the percentage alone.
    virtual FtpResult GetFile(const std::string& hostPath, std::ostream& destination,
                              std::int64_t expectedSize = -1);
    virtual FtpResult PutFile(const std::string& hostPath, std::istream& source);
    // When the host file cannot be opened the local file is not created, and when the local
    // file cannot be opened the host is not touched. A download stopped by the person succeeds
    // and leaves m_bStop set (LastTransferCut tells); a binary download that brings fewer or
    // more bytes than `expectedSize` fails (Incomplete). The caption names the host file.
    virtual FtpResult CopyToLocal(const std::string& hostPath, const std::string& localPath,
                                  std::int64_t expectedSize = -1);
    // The file goes up under a temporary name in the target's folder and is renamed over the
    // target only when it arrived whole (for binary files: the host's size of it equals the
    // local size), so the target is never replaced by a part of the file. A server that will
    // not rename over a file gets the target deleted first; one that renames nothing gets a
    // direct upload, checked the same way. A short or stopped upload is deleted and fails
    // (Incomplete, Stopped).
    virtual FtpResult CopyToHost(const std::string& hostPath, const std::string& localPath);
    // The host's size of a file in binary terms: SIZE (while the host tells it), else its MLST
    // or LIST entry, else the listing of its folder. A failure when none of them answers.
    FtpResult HostFileSize(const std::string& hostPath, std::int64_t& size);
    // Whether the last upload or download was stopped part way by the person or by AbortTransfer.
    bool LastTransferCut() const { return m_bTransferCut; }
    // Whether the person was asked during the last upload or download whether to stop it.
    bool LastTransferAsked() const { return m_bTransferAsked; }
    // Ends the transfer in progress at its next block as if the person had answered "stop now",
    // without asking; any thread may call it. A run clears it when it starts.
    void AbortTransfer() { m_bAbort = 1; }
    // Ends what the session is doing on the host at once, the logon too, and every request
    // after it: for a session that is no longer needed.
    void Interrupt() { m_bInterrupted = true; }
    virtual FtpResult RenameFile(const std::string& oldHostPath, const std::string& newHostPath);
    virtual FtpResult DeleteFile(const std::string& hostPath);
    virtual FtpResult RemoveDir(const std::string& hostPath);
    virtual FtpResult MakeDir(const std::string& hostPath);
    // SITE CHMOD; `mode` is written with its octal digits as a decimal number (755).
    virtual FtpResult ChangeMode(const std::string& hostPath, int mode);
    // Raw commands are always available here.
    bool CanSendCommand() const { return true; }

    // One ICMP echo to the connection's host; needs no logon.
    int Ping(bool& dataIntact, std::uint32_t& roundTripMs, std::string& address) const;

    // Joins the pieces and appends them to the FTP command log line by line (empty lines
    // dropped, leading blanks trimmed). 0 when no output is attached.
    int Log(std::string_view a, std::string_view b = {}, std::string_view c = {},
            std::string_view d = {});
    // Attaches the log and progress outputs (or none) and sets the log's line limit.
    void SetOutput(SessionOutput* output, std::int32_t maxLogLines = 1000);
    SessionOutput* Output() const { return m_pOutput; }
    // Asks for the password and whether to stop a transfer; none: no password, never stop.
    void SetPrompter(Prompter* prompter) { m_pPrompter = prompter; }
    Prompter* GetPrompter() const { return m_pPrompter; }

    // 1 ASCII, 2 binary: the type used for the following transfers.
    void SetTransferType(std::int32_t type) { m_nTransferType = type; }
    std::int32_t GetTransferType() const { return m_nTransferType; }
    // Switches the separator to a backslash once a path holding one has been seen.
    void DetectSeparator(const std::string& hostPath);

    // Logs "ERR(%d)>%s" with the failure's code and text, or the code's own text when the
    // failure has none.
    void ReportInternetError(const FtpResult& failure);

    // Not persisted: an empty password is left to ~/.netrc (read by libcurl) instead of being
    // asked for.
    bool m_bUseNetrc = false;

    std::int32_t m_nTransferType;
    std::int32_t m_nMaxLogLines;
    char m_chSeparator;
    // The current file's progress; reset after every transfer.
    double m_dPercent;
    std::int32_t m_nRate;
    std::string m_strCaption;
    // Set by the user-interface thread to stop a run, read by the worker between entries and
    // before every block of a transfer.
    std::atomic<int> m_bStop;
    std::atomic<int> m_bAbort{0};

  protected:
    // Pushes the percentage and the rate text to the output.
    void ShowProgress();
    // Pushes the caption, then the progress.
    void ShowCaption();

  private:
    std::atomic<bool> m_bInterrupted{false};
    // A download's data on its way to the file; kept between downloads for its room.
    std::string m_downloadBlock;
    class TransferMeter;

    // The stored password; an empty one comes from the desktop keyring, ~/.netrc (m_bUseNetrc)
    // or the person, in this order. False when the person was asked and gave none.
    bool LogonPassword(std::string& password);
    // The answer to a secret SSH asks for at logon: one given before under the same prompt, or
    // the person's (remembered for the extra connections).
    bool LogonSecret(const std::string& prompt, std::string& secret);
    // Where this site's password is kept in the desktop keyring.
    KeyringEntry KeyringKey() const;
    // The settings of a connection, the password apart.
    FtpConnectionSettings ConnectionSettings() const;
    std::unique_ptr<HostConnection> OpenConnection(FtpConnectionSettings settings,
                                                   FtpResult& failure);
    // Logs the peer that did not verify, asks the person, keeps the fingerprint trusted.
    bool TrustRefusedPeer(const PeerIdentity& peer);
    // What the connection's last failed request reported.
    static FtpResult FailureOf(const HostConnection& connection);
    static std::string FormatError(const char* format, int code, const std::string& text);
    FtpResult WirePath(const std::string& hostPath, std::string& wire);
    // `lastReply`, when given, gets the reply to the last command.
    FtpResult RunCommands(const std::vector<std::string>& commands,
                          std::string* lastReply = nullptr);
    // The final replies to `count` commands, judged.
    FtpResult Judged(const std::vector<std::string>& replies, std::size_t count) const;
    // Logs the rename as it went.
    FtpResult LoggedRename(const std::string& from, const std::string& to, FtpResult result);
    // The plain absolute path `hostPath` names from the current folder; empty when it has none
    // (links, ".", a backslash host), so that PWD must tell.
    std::string PlainTarget(const std::string& hostPath) const;
    // Takes the plain target of `hostPath` as the current folder without a CWD, or changes
    // into it as ChangeDir where it has none.
    FtpResult MoveWithoutCwd(const std::string& hostPath);
    // Logs `before`, sends verb + path, logs "ERR>" + path + `failure` when refused.
    FtpResult PathCommand(const std::string& verb, const std::string& hostPath,
                          const std::string& before, const std::string& failure);
    // How the server answered one listing command: with entries, with its "no files" reply,
    // by refusing the command (5xx), or not at all (data connection, lost connection, ...).
    enum class ListAnswer { Entries, NoFiles, Refused, Failed };
    // Whether the answer tells what the folder holds.
    static bool Shows(ListAnswer answer) {
        return answer == ListAnswer::Entries || answer == ListAnswer::NoFiles;
    }
    // `failure` gets what a Refused or Failed answer reported.
    ListAnswer ListWith(const std::string& wireFolder, const char* command, std::string& listing,
                        FtpResult& failure);
    FtpResult FetchListing(const std::string& wireFolder, std::string& listing);
    // One listing line with its name in UTF-8; BadName also for a name the encoding rejects.
    LineResult ReadListedLine(std::string_view line, bool mlsd, std::int64_t now,
                              CFileEntry& entry) const;
    void AddListedEntries(const std::string& listing, CFileEntryList& list);
    // Logs an unreadable line not logged yet, or counts it into `unlogged` past the limit.
    void LogUnreadableLine(std::string_view line, int& unlogged);
    FtpResult QueryMlst(const std::string& wire, std::string_view wireLeaf, CFileEntry& entry);
    bool IsFolderThere(const std::string& wire);
    FtpResult ListOneFile(const std::string& wire, std::string_view leaf, CFileEntry& entry);
    // `checkSize`: a binary file that does not bring `expectedSize` bytes fails.
    // `open` gives the destination, or nullptr with `failure` set.
    FtpResult RunDownload(const std::string& hostPath, const std::string& name,
                          std::int64_t expectedSize, bool checkSize,
                          const std::function<std::ostream*(FtpResult& failure)>& open);
    FtpResult ReceivedWhole(const std::string& name, bool ascii, std::int64_t expected,
                            std::int64_t received);
    // With `hostSize` the host's size of the file is asked for in the same request (-1 there
    // when the host does not tell), and with `placement` the rename too. A stopped upload is
    // never placed.
    FtpResult RunUpload(const std::string& hostPath, std::istream& source, const std::string& name,
                        std::int64_t* hostSize = nullptr,
                        HostConnection::Placement* placement = nullptr);
    // Where an upload under a temporary name goes once checked, and how its rename in the
    // upload's own request went (unset: not tried there).
    struct Placing {
        std::string hostPath;
        std::optional<FtpResult> renamed;
    };
    // An upload of `localPath` to `hostPath`, the person's stop and the size checked; what a
    // failed one left on the host is deleted (for a `direct` one only once the server began it).
    // `before`: the local file as it was when the upload began; one saved meanwhile fails.
    FtpResult UploadChecked(const std::string& hostPath, const std::string& localPath,
                            const std::string& name, const struct stat& before, bool direct,
                            Placing* placing = nullptr);
    // UploadChecked in place, noted first.
    FtpResult UploadDirect(const std::string& hostPath, const std::string& localPath,
                           const std::string& name, const struct stat& before);
    FtpResult ChangedWhileSent(const std::string& name);
    // Tells the part note, when there is one.
    void NotePart(const std::string& hostPath, bool present);
    void DeletePart(const std::string& hostPath);
    std::string NotedPath(const std::string& hostPath) const;
    // `told`: the size the host gave right after the upload, or -1 to ask for it.
    FtpResult SizeMatches(const std::string& hostPath, const std::string& name,
                          std::int64_t localSize, std::int64_t told);
    FtpResult ListedSize(const std::string& hostPath, std::int64_t& size);

    // `st` gets the local file as it was when the upload began.
    FtpResult CopyToHostChecked(const std::string& hostPath, const std::string& localPath,
                                struct stat& st);
    void KeepModificationTime(const std::string& hostPath, std::int64_t utc);

    SiteConnection m_connection;
    std::unique_ptr<HostConnection> m_pConnection;
    // What the last logon was given (kept in memory only), and whether it came from another
    // session and nobody is asked.
    std::string m_strLogonPassword;
    std::map<std::string, std::string> m_logonSecrets;
    bool m_bLogonTaken = false;
    bool m_bKeepsTimes = false;
    bool m_bSessionOpen = false;
    SessionOutput* m_pOutput = nullptr;
    Prompter* m_pPrompter = nullptr;
    // The host's current directory as PWD answered it (UTF-8).
    std::string m_strCurDir;
    // Whether the server takes "LIST -a" (dot-files included).
    bool m_bListAllowsAll = true;
    // The last listing passed its size cap.
    bool m_bListingTooLarge = false;
    // The unreadable listing lines logged since logon, so that each is logged once.
    std::set<std::string> m_unreadableLogged;
    bool m_bTransferCut = false;
    bool m_bTransferAsked = false;
    // The server opened the host file of the last upload.
    bool m_bTransferBegun = false;
    // The server refused a rename of an upload: the session's next uploads go direct.
    bool m_bRenamesRefused = false;
    std::function<void(const std::string& hostPath)> m_noteDirectUpload;
    std::function<void(const std::string& hostPath, bool present)> m_notePart;
    // The server did not tell an upload's size by SIZE: the session asks it no more.
    bool m_bSizeUntold = false;
};
