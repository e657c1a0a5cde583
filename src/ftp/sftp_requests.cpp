#include "ftp/sftp_connection.h"

#include "ftp/ftp_error.h"

#include <cstdlib>
#include <ctime>
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <memory>

namespace {

// Large requests let libssh2 keep several SFTP packets in flight.
constexpr std::size_t kBlock = 256 * 1024;

// Closes the remote handle on every way out of a request. unique_ptr skips the deleter for null,
// so a failed open needs no extra care.
struct HandleCloser {
    void operator()(LIBSSH2_SFTP_HANDLE* handle) const { libssh2_sftp_close_handle(handle); }
};
using Handle = std::unique_ptr<LIBSSH2_SFTP_HANDLE, HandleCloser>;

// FTP's 257 reply doubles a quote inside the quoted path: a"b becomes "a""b".
std::string Quoted(const std::string& path) {
    std::string text = "\"";
    for (const char c : path)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

// The mode means something only when its flag is set, so an entry sent without permissions does
// not count as a directory.
bool IsDirectory(const LIBSSH2_SFTP_ATTRIBUTES& attributes) {
    return (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) &&
           LIBSSH2_SFTP_S_ISDIR(attributes.permissions);
}

// "YYYYMMDDHHMMSS" in UTC.
bool ParseUtc(const std::string& text, std::time_t& time) {
    std::tm fields{};
    // Checked before the fixed offsets below are used, so each substr exists and atoi sees digits
    // only.
    if (text.size() != 14 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // std::tm counts years from 1900 and months from 0: "20240131120000" gives tm_year 124, tm_mon
    // 0, tm_mday 31.
    fields.tm_year = std::atoi(text.substr(0, 4).c_str()) - 1900;
    fields.tm_mon = std::atoi(text.substr(4, 2).c_str()) - 1;
    fields.tm_mday = std::atoi(text.substr(6, 2).c_str());
    fields.tm_hour = std::atoi(text.substr(8, 2).c_str());
    fields.tm_min = std::atoi(text.substr(10, 2).c_str());
    fields.tm_sec = std::atoi(text.substr(12, 2).c_str());
    // timegm reads the fields as UTC, where mktime would apply the local time zone.
    time = timegm(&fields);
    return time != static_cast<std::time_t>(-1);
}

// The command's word and the rest ("SITE CHMOD" counts as one word).
void SplitCommand(const std::string& command, std::string& verb, std::string& argument) {
    // "SITE CHMOD 644 /a" is cut at the second blank (index 10) into "SITE CHMOD" and "644 /a".
    // "NOOP" has no blank, so all of it is the verb and the argument is empty.
    std::size_t cut = command.find(' ');
    if (command.rfind("SITE CHMOD ", 0) == 0)
        cut = command.find(' ', 5);
    verb = command.substr(0, cut);
    argument = cut == std::string::npos ? std::string() : command.substr(cut + 1);
}

} // namespace

// With `follow` a symbolic link is resolved and its target described; without it the link itself
// is. `attributes` is meaningful only when this returns true.
bool SftpConnection::Stat(const std::string& path, LIBSSH2_SFTP_ATTRIBUTES& attributes,
                          bool follow) {
    return libssh2_sftp_stat_ex(m_sftp, path.c_str(), static_cast<unsigned>(path.size()),
                                follow ? LIBSSH2_SFTP_STAT : LIBSSH2_SFTP_LSTAT, &attributes) == 0;
}

// Builds one line of facts, closed by "; " and the name as given. The type comes from the mode
// bits, and whatever is neither folder nor link is called a file.
std::string SftpConnection::MlsdLine(const std::string& name,
                                     const LIBSSH2_SFTP_ATTRIBUTES& attributes) const {
    const unsigned long mode = attributes.permissions;
    const char* type = LIBSSH2_SFTP_S_ISDIR(mode)   ? "dir"
                       : LIBSSH2_SFTP_S_ISLNK(mode) ? "OS.unix=symlink"
                                                    : "file";
    // The epoch stays in place when gmtime_r cannot convert the time. 14 digits and the terminator
    // fit in the 16 bytes.
    char modify[16] = "19700101000000";
    const std::time_t mtime = static_cast<std::time_t>(attributes.mtime);
    std::tm fields{};
    if (gmtime_r(&mtime, &fields))
        std::strftime(modify, sizeof modify, "%Y%m%d%H%M%S", &fields);
    char unixMode[8];
    // The mask drops the file type bits, so mode 0100644 prints as "0644".
    std::snprintf(unixMode, sizeof unixMode, "%04lo", mode & 07777);
    return std::string("type=") + type + ";size=" + std::to_string(attributes.filesize) +
           ";modify=" + modify + ";UNIX.mode=" + unixMode + "; " + name;
}

// One command carried out as SFTP, answered as an FTP server would; "" when the session broke.
std::string SftpConnection::Reply(const std::string& command) {
    std::string verb, path;
    SplitCommand(command, verb, path);
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    // Turns a libssh2 status into a reply: `done` on 0, otherwise m_lastReply if the server merely
    // refused, or "" to tell Commands that the session broke. SftpFailed has to run before
    // m_errorCode is read, which the order of || ensures.
    const auto result = [&](int status, const std::string& done) -> std::string {
        if (status == 0)
            return done;
        return SftpFailed(verb) || m_errorCode == kFtpServerRefused ? m_lastReply : std::string();
    };
    const auto length = static_cast<unsigned>(path.size());
    if (verb == "CWD") {
        // Following links lets a link to a folder be entered. The -1 given to the lambda only
        // selects its failure path.
        if (!Stat(path, attributes, true))
            return result(-1, "");
        if (!IsDirectory(attributes))
            return "550 Not a directory.";
        char folder[4096];
        // Asks the server for the absolute form, so that PWD does not echo a relative path or
        // "..". The result is a byte count, used as the length; if the call fails, the path is
        // kept as it was given.
        const int size = libssh2_sftp_realpath(m_sftp, path.c_str(), folder, sizeof folder);
        m_cwd = size > 0 ? std::string(folder, static_cast<std::size_t>(size)) : path;
        return "250 Directory changed.";
    }
    if (verb == "PWD")
        return "257 " + Quoted(m_cwd) + " is the current directory.";
    if (verb == "DELE")
        return result(libssh2_sftp_unlink_ex(m_sftp, path.c_str(), length), "250 Deleted.");
    if (verb == "RMD")
        return result(libssh2_sftp_rmdir_ex(m_sftp, path.c_str(), length), "250 Removed.");
    if (verb == "MKD")
        return result(libssh2_sftp_mkdir_ex(m_sftp, path.c_str(), length, 0755),
                      "257 " + Quoted(path) + " created.");
    if (verb == "RNFR") {
        // Remembered for the RNTO that follows. The Stat does not follow links, so a link whose
        // target is gone can still be renamed.
        m_renameFrom = path;
        return Stat(path, attributes, false) ? "350 Ready for RNTO." : result(-1, "");
    }
    if (verb == "RNTO") {
        // SFTP version 3 (OpenSSH) does not rename over a file; the session then deletes the
        // old file and renames again.
        const long flags =
            LIBSSH2_SFTP_RENAME_OVERWRITE | LIBSSH2_SFTP_RENAME_ATOMIC | LIBSSH2_SFTP_RENAME_NATIVE;
        return result(libssh2_sftp_rename_ex(m_sftp, m_renameFrom.c_str(),
                                             static_cast<unsigned>(m_renameFrom.size()),
                                             path.c_str(), length, flags),
                      "250 Renamed.");
    }
    if (verb == "SITE CHMOD") {
        const std::size_t blank = path.find(' ');
        attributes.flags = LIBSSH2_SFTP_ATTR_PERMISSIONS;
        // The mode is octal text: "644" becomes 0644, which is 420 decimal. Only the permissions
        // flag is set, so SETSTAT leaves size, owner and times alone.
        attributes.permissions = std::strtoul(path.substr(0, blank).c_str(), nullptr, 8);
        const std::string target = blank == std::string::npos ? "" : path.substr(blank + 1);
        return result(libssh2_sftp_stat_ex(m_sftp, target.c_str(),
                                           static_cast<unsigned>(target.size()),
                                           LIBSSH2_SFTP_SETSTAT, &attributes),
                      "200 Mode changed.");
    }
    if (verb == "SIZE") {
        if (!Stat(path, attributes, true))
            return result(-1, "");
        return "213 " + std::to_string(attributes.filesize);
    }
    if (verb == "MFMT") {
        const std::size_t blank = path.find(' ');
        std::time_t when = 0;
        if (blank == std::string::npos || !ParseUtc(path.substr(0, blank), when))
            return "501 Bad time.";
        // Only the first blank separates time and path, so blanks inside the name survive.
        const std::string target = path.substr(blank + 1);
        attributes.flags = LIBSSH2_SFTP_ATTR_ACMODTIME;
        // SFTP version 3 sends both times under one flag, so the access time has to be given a
        // value too; it gets the same one.
        attributes.atime = attributes.mtime = static_cast<unsigned long>(when);
        return result(libssh2_sftp_stat_ex(m_sftp, target.c_str(),
                                           static_cast<unsigned>(target.size()),
                                           LIBSSH2_SFTP_SETSTAT, &attributes),
                      "213 Modify=" + path.substr(0, blank) + "; " + target);
    }
    if (verb == "NOOP" || verb == "TYPE")
        return "200 OK.";
    return "502 Command not implemented.";
}

// A refusal such as 550 is an ordinary reply and the loop goes on. Only an empty reply stops it,
// with false; `replies` then holds the answers of the commands before the broken one, in order.
bool SftpConnection::Commands(const std::vector<std::string>& commands,
                              std::vector<std::string>& replies) {
    replies.clear();
    m_errorCode = 0;
    m_notFound = false;
    for (const std::string& command : commands) {
        const std::string reply = Reply(command);
        if (reply.empty())
            return false;
        replies.push_back(m_lastReply = reply);
    }
    return true;
}

// Collects the whole folder before calling the sink once, so a listing that fails halfway delivers
// nothing. An empty folder succeeds without calling the sink.
bool SftpConnection::List(const std::string& path, const std::string&, bool, const DataSink& sink) {
    m_errorCode = 0;
    Handle folder(libssh2_sftp_open_ex(m_sftp, path.c_str(), static_cast<unsigned>(path.size()), 0,
                                       0, LIBSSH2_SFTP_OPENDIR));
    if (!folder)
        return SftpFailed(path);
    char name[1024];
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    std::string lines;
    int length = 0;
    // A positive result is the length of the name, 0 ends the folder and a negative value is an
    // error, which is why `length` is tested again after the loop.
    while ((length = libssh2_sftp_readdir_ex(folder.get(), name, sizeof name, nullptr, 0,
                                             &attributes)) > 0) {
        const std::string entry(name, static_cast<std::size_t>(length));
        if (entry != "." && entry != "..")
            lines += MlsdLine(entry, attributes) + "\r\n";
    }
    if (length < 0)
        return SftpFailed(path);
    m_lastReply = "226 Listed.";
    return lines.empty() || sink(lines.data(), lines.size()) || Fail(0, "");
}

// Describes a single path, a link as itself. True with `lines` empty means the server refused the
// path; false means another failure.
bool SftpConnection::Query(const std::string& command, std::vector<std::string>& lines) {
    m_errorCode = 0;
    lines.clear();
    // Without a blank, find gives npos and npos + 1 wraps to 0, so the whole command is taken as
    // the path.
    const std::string path = command.substr(command.find(' ') + 1);
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    if (!Stat(path, attributes, false)) {
        SftpFailed(path);
        return m_errorCode == kFtpServerRefused;
    }
    const std::string line = MlsdLine(path, attributes);
    // The leading blank is how FTP marks the fact line inside a multi-line MLST reply.
    lines.push_back(" " + line);
    m_lastReply = "250 End.";
    return true;
}

bool SftpConnection::Download(const std::string& path, bool, bool,
                              const std::function<bool()>& onOpened, const DataSink& sink) {
    m_errorCode = 0;
    Handle file(libssh2_sftp_open_ex(m_sftp, path.c_str(), static_cast<unsigned>(path.size()),
                                     LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE));
    if (!file)
        return SftpFailed(path);
    if (!onOpened())
        return Fail(0, "");
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        const ssize_t got = libssh2_sftp_read(file.get(), buffer.get(), kBlock);
        if (got < 0)
            return SftpFailed(path);
        if (got == 0)
            return true;
        if (!sink(buffer.get(), static_cast<std::size_t>(got)))
            return Fail(0, "");
    }
}

// The rename stays the caller's: it costs SFTP no more as a request of its own.
bool SftpConnection::Upload(const std::string& path, bool, bool askSize, const DataSource& source,
                            Placement*) {
    m_sizeAfterUpload = -1;
    if (!Send(path, source))
        return false;
    // As SIZE answers it, once the file is closed.
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    if (askSize && Stat(path, attributes, true))
        m_sizeAfterUpload = static_cast<std::int64_t>(attributes.filesize);
    return true;
}

bool SftpConnection::Send(const std::string& path, const DataSource& source) {
    m_errorCode = 0;
    Handle file(libssh2_sftp_open_ex(m_sftp, path.c_str(), static_cast<unsigned>(path.size()),
                                     LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC,
                                     0644, LIBSSH2_SFTP_OPENFILE));
    if (!file)
        return SftpFailed(path);
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        const std::size_t got = source(buffer.get(), kBlock);
        if (got == kAbort)
            return Fail(0, "");
        if (got == 0)
            return true;
        for (std::size_t done = 0; done < got;) {
            const ssize_t sent = libssh2_sftp_write(file.get(), buffer.get() + done, got - done);
            if (sent < 0)
                return SftpFailed(path);
            done += static_cast<std::size_t>(sent);
        }
    }
}
