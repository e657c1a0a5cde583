/*
 * Runs a Python FTP server as a child process and points sessions at it. Start() turns the options
 * into a command line, forks, and takes the port from the first line the child prints into a pipe;
 * a port left at 0 means failure. After that, test and child share files under m_work: a command
 * log that is read back and canned replies that are written. Separately, a listener thread
 * collects what clients send, and a scripted prompter answers from a queue.
 */
#include "support/ftp_server.h"

#include "ftp/ftp.h"
#include "support/server_process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kStartTimeoutMs = 15000;

// cannedListings wins over faults when both are set.
std::string ScriptPath(const FtpTestServer::Options& options = {}) {
    const char* script = options.cannedListings    ? "canned_listing_server.py"
                         : !options.faults.empty() ? "fault_ftp_server.py"
                                                   : "ftp_server.py";
    return std::string(VELTRANE_SOURCE_DIR) + "/tests/support/" + script;
}

std::string CannedFolder(const TempDir& work) {
    return work / "canned";
}

std::vector<std::string> Arguments(const FtpTestServer& server, const std::string& commandLog,
                                   const FtpTestServer::Options& options, const TempDir& work) {
    std::vector<std::string> args = {
        "/usr/bin/python3", ScriptPath(options), "--root",          server.Root(),   "--user",
        server.User(),      "--password",        server.Password(), "--command-log", commandLog};
    // Returns early, so with canned listings every option below except noMlsd is dropped silently.
    if (options.cannedListings) {
        args.insert(args.end(), {"--canned", CannedFolder(work)});
        if (options.noMlsd)
            args.push_back("--no-mlsd");
        return args;
    }
    const std::pair<bool, const char*> switches[] = {
        {options.noMlsd, "--no-mlsd"},
        {options.dropListings, "--drop-listings"},
        {options.cp932, "--cp932"},
        {options.refuseListOptions, "--refuse-list-options"},
        {options.hideDotFiles, "--hide-dot-files"},
        {options.emptyList550, "--empty-list-550"},
        {options.mlsd550, "--mlsd-550"},
        {options.logon421, "--logon-421"},
        {options.stor452, "--stor-452"},
    };
    for (const auto& [on, name] : switches)
        if (on)
            args.push_back(name);
    if (options.closeAfter > 0)
        args.insert(args.end(), {"--close-after", std::to_string(options.closeAfter)});
    if (options.maxConnections > 0)
        args.insert(args.end(), {"--max-cons-per-ip", std::to_string(options.maxConnections)});
    if (!options.closeOn.empty())
        args.insert(args.end(), {"--close-on", options.closeOn});
    if (!options.closeAfterReply.empty())
        args.insert(args.end(), {"--close-after-reply", options.closeAfterReply});
    if (options.hangOn)
        args.insert(args.end(), {"--hang-on", options.hangOn});
    for (const std::string& fault : options.faults)
        args.insert(args.end(), {"--fault", fault});
    return args;
}

// Reads the first line the child prints, waiting at most until the deadline.
bool ReadFirstLine(int fd, std::string& line) {
    // 15000 / 100 gives at most 150 polls; a poll that fails or times out uses up one of them.
    for (int waited = 0; waited < kStartTimeoutMs; waited += 100) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        while (read(fd, &c, 1) == 1) {
            if (c == '\n')
                return true;
            line += c;
        }
        // End of file before a newline: the child has gone. What it printed stays in `line`, and
        // Start() puts it in the error text.
        return false;
    }
    return false;
}

} // namespace

FtpTestServer::FtpTestServer() : FtpTestServer(Options{}) {}

FtpTestServer::FtpTestServer(const Options& options) {
    Start(options);
}

FtpTestServer::~FtpTestServer() {
    // m_pid is still -1 if the pipe or the fork failed, and kill(-1, ...) would signal every
    // process the user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        // Reaps the child, which would otherwise stay a zombie for as long as the test program
        // runs.
        waitpid(m_pid, nullptr, 0);
    }
}

void FtpTestServer::Start(const Options& options) {
    mkdir(CannedFolder(m_work).c_str(), 0700);
    const std::vector<std::string> args =
        Arguments(*this, m_work / "commands.log", options, m_work);
    // These pointers borrow from `args`, which must stay alive and unchanged until execv. Building
    // them before the fork spares the child any allocation.
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        // The setting survives execv, so the server also dies when the test crashes and no
        // destructor runs.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test program; the parent then sees end of file and reports the error.
        _exit(127);
    }
    // While the parent held its own write end, reading would never reach end of file after the
    // child's death.
    close(fds[1]);
    std::string line;
    const bool gotLine = m_pid > 0 && ReadFirstLine(fds[0], line);
    close(fds[0]);
    // "PORT 2121" gives 2121: the prefix is five characters long, space included.
    if (gotLine && line.rfind("PORT ", 0) == 0)
        m_port = std::stoi(line.substr(5));
    else
        m_error = "the test FTP server did not start (" + ScriptPath(options) + "): " + line;
}

void FtpTestServer::Configure(CFtp& ftp) const {
    SiteConnection& connection = ftp.Connection();
    connection.host = "127.0.0.1";
    connection.port = static_cast<std::uint16_t>(m_port);
    connection.user = User();
    connection.password = Password();
    connection.passive = 1;
    connection.connectTimeoutMs = 5000;
    // With no retries, a refused or dead server shows up at once as a failed connection.
    connection.connectRetries = 0;
    connection.controlTimeoutMs = 10000;
    connection.dataTimeoutMs = 10000;
}

// Reads the log afresh on each call; a log that can't be opened gives an empty list.
std::vector<std::string> FtpTestServer::Commands() const {
    std::vector<std::string> commands;
    std::ifstream log(m_work / "commands.log");
    for (std::string line; std::getline(log, line);)
        commands.push_back(line);
    return commands;
}

int FtpTestServer::CountCommands(const std::string& verb) const {
    return CountVerb(Commands(), verb);
}

void FtpTestServer::ClearCommands() const {
    std::ofstream(m_work / "commands.log", std::ios::trunc);
}

// Hex digits make any folder a valid file name, slashes included: "/www" becomes "2f777777". The
// bytes are taken as unsigned because a negative char would index outside kHex.
void FtpTestServer::SetListing(const std::string& ftpFolder, const std::string& reply) const {
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char c : ftpFolder)
        name.append({kHex[c >> 4], kHex[c & 15]});
    WriteFile(CannedFolder(m_work) + "/" + name, reply);
}

// sin_port stays 0, so the system picks a free port and getsockname reads it back. On failure
// m_port remains 0 and no thread starts.
SilentListener::SilentListener() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

SilentListener::~SilentListener() {
    // The order matters: Serve() notices the flag within one 20 ms poll, and the listener may be
    // closed only after the thread that polls it has ended.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

std::vector<SilentListener::Connection> SilentListener::Connections() const {
    // Copies under the lock, since Serve() may be growing the vector at the same time.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

// fds[0] is the listener; client fds[i] belongs to m_connections[i - 1] and lineDone[i - 1].
// Entries are never removed, which keeps the indexes aligned.
void SilentListener::Serve() {
    std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
    std::vector<bool> lineDone;
    while (!m_stop) {
        if (poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_connections.push_back({std::chrono::steady_clock::now(), {}});
                fds.push_back({client, POLLIN, 0});
                lineDone.push_back(false);
            }
        }
        // Takes one byte per client and pass; unread bytes make the next poll return at once. A
        // client accepted just above has revents 0 and waits for the next pass.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            char c;
            if (!(fds[i].revents & POLLIN) || read(fds[i].fd, &c, 1) != 1) {
                if (fds[i].revents & (POLLIN | POLLHUP))
                    fds[i].events = 0; // closed by the client
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            // Either character ends the line, so "GET /\r\n" is kept as "GET /" and everything
            // later is read and discarded.
            if (c == '\r' || c == '\n')
                lineDone[i - 1] = true;
            else if (!lineDone[i - 1])
                m_connections[i - 1].firstLine += c;
        }
    }
    for (std::size_t i = 1; i < fds.size(); ++i)
        close(fds[i].fd);
}

bool RecordingOutput::HasLine(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

Prompter::Answer ScriptedPrompter::Message(const std::string& text, Icon, Buttons) {
    // Recorded before the queue is checked, so questions that get the default answer are listed
    // too.
    asked.push_back(text);
    if (answers.empty())
        return AnswerNo;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

bool ScriptedPrompter::AskPassword(const std::string&, const std::string& prompt,
                                   std::string& typed) {
    asked.push_back(prompt);
    // On cancel `typed` is left as the caller passed it.
    if (cancelPassword)
        return false;
    typed = password;
    return true;
}

Prompter::Answer ScriptedPrompter::ConfirmTransfer(const TransferQuestion&, bool& yesToAll) {
    yesToAll = false;
    // Goes through Message(), so a transfer question uses up the next entry of `answers` and is
    // recorded as "confirm".
    return Message("confirm", Question, YesNoCancel);
}
