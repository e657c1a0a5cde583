/*
 * Lists one folder of a site's host as JSON lines. RunListCommand reads the site document, settles
 * the password, attaches the log and the prompter to the session, logs on and leaves the listing
 * to ListFolder. ListOutput sees the session's log lines and remembers the latest error, which
 * Fail appends to its own message. Entries go to the output stream and everything else to the
 * error stream, so the listing can be piped.
 */
#include "cli/list_command.h"

#include "cli/json_writer.h"
#include "cli/open_site.h"
#include "cli/site_password.h"
#include "cli/terminal_io.h"
#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "ftp/peer_identity.h"
#include "ftp/session_output.h"
#include "site/site_document.h"
#include "site/site_record.h"

#include <ctime>

namespace {

// The command log: to the error stream with -v; the last failure is kept for the reason.
class ListOutput : public SessionOutput {
  public:
    ListOutput(std::ostream& err, bool verbose) : m_err(err), m_verbose(verbose) {}

    // No lines are stored for display, so the count stays 0 and there is nothing to remove.
    int LineCount() const override { return 0; }
    void RemoveFirstLine() override {}
    void AppendLine(const std::string& line) override {
        if (m_verbose)
            m_err << line << '\n';
        // Error lines are remembered even without -v, since Fail needs the reason in both cases.
        if (line.rfind("ERR", 0) == 0)
            lastError = line;
    }
    void SetProgress(int) override {}
    void SetRateText(const std::string&) override {}
    void SetCaption(const std::string&) override {}

    std::string lastError;

  private:
    std::ostream& m_err;
    bool m_verbose;
};

// The time is given in this computer's local time zone and carries no zone suffix.
std::string ListedTime(std::int64_t time) {
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm fields{};
    localtime_r(&value, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
    return text;
}

// JsonObjectWriter would put each member on its own line, so the object is assembled here to keep
// one entry per line.
std::string EntryLine(const CFileEntry& entry) {
    return "{\"name\":" + JsonQuote(entry.m_strName) +
           ",\"size\":" + std::to_string(entry.m_nSize) +
           ",\"lastWrite\":" + JsonQuote(ListedTime(entry.m_tLastWrite)) +
           ",\"attributes\":" + JsonQuote(AttributeLetters(entry.m_dwAttributes, false, false)) +
           ",\"isDirectory\":" + (entry.IsDirectory() ? "true" : "false") + "}\n";
}

int Fail(std::ostream& err, const std::string& what, const ListOutput& output) {
    err << "veltrane-sync: " << what;
    if (!output.lastError.empty())
        err << ": " << output.lastError;
    err << '\n';
    return kExitSomeFailed;
}

TerminalPrompter::Options PrompterOptions(const ParsedOptions& parsed,
                                          const TerminalStreams& streams) {
    TerminalPrompter::Options options;
    options.trustedFingerprint = NormalizedFingerprint(parsed.Value("trust-fingerprint"));
    options.acceptedHostKey = NormalizedFingerprint(parsed.Value("accept-host-key"));
    options.interactive = streams.inputIsTerminal;
    // Without a terminal readSecret stays unset, because nobody could type a secret.
    if (options.interactive)
        options.readSecret = ReadSecretFromTerminal;
    return options;
}

int ListFolder(CFtp& ftp, const std::string& folder, std::ostream& out, std::ostream& err,
               const ListOutput& output) {
    // An empty folder means no change of directory, so the listing is of the folder the logon led
    // to.
    if (!folder.empty() && !ftp.ChangeDir(folder))
        return Fail(err, "cannot change to " + folder, output);
    CFileEntryList list;
    if (!ftp.ListDir("", list))
        return Fail(err, "cannot list " + (folder.empty() ? "the login folder" : folder), output);
    list.Sort();
    for (int i = 0; i < list.GetCount(); ++i)
        out << EntryLine(list[i]);
    return kExitDone;
}

} // namespace

int RunListCommand(const ParsedOptions& options, TerminalStreams& streams) {
    const std::vector<std::string>& arguments = options.Positional();
    std::ostream& out = streams.out;
    std::ostream& err = streams.err;
    SiteRecord record;
    SiteDocumentFields doc;
    // arguments[0] is read without a check, so the caller must have made sure that a site document
    // was named.
    if (const ExitStatus status = OpenSiteDocument(arguments[0], record, doc, err);
        status != kExitDone)
        return status;
    // A plain session: the listing comes from the host, never from the cache.
    CFtp ftp;
    ftp.Connection() = record.connection;
    // The password is settled before the logon, and a failure here ends the command without
    // contacting the host.
    if (std::string error;
        !ChooseRunPassword(ftp, arguments[0], options.Value("password-file"), error)) {
        err << "veltrane-sync: " << error << '\n';
        return kExitLocalFileSystem;
    }
    ListOutput output(err, options.IsSet("verbose"));
    TerminalPrompter prompter(streams.in, err, PrompterOptions(options, streams));
    ftp.SetOutput(&output);
    ftp.SetPrompter(&prompter);
    if (const FtpResult logon = ftp.Logon(); !logon) {
        // The status Fail returns is dropped, because the next line tells a refused logon (7) from
        // every other logon failure (3).
        Fail(err, "cannot log on to " + record.connection.host, output);
        return logon.cause == FtpCause::LogonRefused ? kExitLogonRefused : kExitConnection;
    }
    // The status is held in a variable so that the session is logged off after a failed listing as
    // well.
    const int status = ListFolder(
        ftp, arguments.size() == 2 ? arguments[1] : record.mirror.hostFolder, out, err, output);
    ftp.Logoff();
    return status;
}
