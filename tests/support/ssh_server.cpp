/*
 * Runs sshd as a child process with keys and configuration generated in temporary folders, and
 * points HOME at a folder holding the client's key. The constructor makes the client key first,
 * then tries ports until ChangeHostKey succeeds, which stops any running server, makes a host key
 * and calls Start. The port is kept in m_port, so a later key change restarts on the same one.
 * m_pid is the listener's pid, and it serves as the started flag, the target of Stop and the
 * parent that KillSessions looks for.
 */
#include "support/ssh_server.h"

#include "support/loopback_port.h"
#include "support/server_process.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string AccountName() {
    const passwd* account = getpwuid(geteuid());
    return account ? account->pw_name : "root";
}

} // namespace

SshTestServer::SshTestServer() {
    if (access(kSshd, X_OK) != 0 || geteuid() != 0) {
        m_error = "sshd (package openssh-server) and root are needed for the SFTP server";
        return;
    }
    if (const char* home = std::getenv("HOME"))
        m_previousHome = home;
    // HOME belongs to the whole process, so servers whose lifetimes overlap must be destroyed in
    // reverse order to restore it.
    setenv("HOME", m_home.Path().c_str(), 1);
    const std::string ssh = m_home / ".ssh";
    mkdir(ssh.c_str(), 0700);
    mkdir("/run/sshd", 0755); // sshd's privilege separation folder
    if (!Shell("ssh-keygen -q -t ed25519 -N '' -f " + ssh + "/id_ed25519") ||
        !Shell("cp " + ssh + "/id_ed25519.pub " + (m_work / "authorized_keys"))) {
        m_error = "ssh-keygen could not make the test keys";
        return;
    }
    // The port can be taken between the probe and sshd's own bind, so each of up to five attempts
    // picks a new one.
    for (int attempt = 0; attempt < 5 && !Started(); ++attempt) {
        m_port = FreeLoopbackPort();
        if (ChangeHostKey())
            return;
    }
    m_error = "sshd did not start";
}

SshTestServer::~SshTestServer() {
    Stop();
    if (!m_previousHome.empty())
        setenv("HOME", m_previousHome.c_str(), 1);
}

bool SshTestServer::ChangeHostKey() {
    Stop();
    const std::string key = m_work / "host_key";
    // ssh-keygen asks before overwriting an existing key, so the old pair is removed first.
    std::remove(key.c_str());
    std::remove((key + ".pub").c_str());
    return Shell("ssh-keygen -q -t ed25519 -N '' -f " + key) && Start();
}

std::string SshTestServer::HostKeyFingerprint() const {
    const std::string out = m_work / "fingerprint";
    const std::string command =
        "ssh-keygen -l -E sha256 -f " + (m_work / "host_key.pub") + " > " + out + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    // ssh-keygen prints a line like "256 SHA256:abc comment (ED25519)"; the second word is the
    // fingerprint.
    std::ifstream in(out);
    std::string bits, fingerprint;
    in >> bits >> fingerprint;
    return fingerprint;
}

bool SshTestServer::Start() {
    const std::string config = m_work / "sshd_config";
    // The temporary stream is flushed and closed at the end of this statement, before sshd reads
    // the file.
    std::ofstream(config) << "Port " << m_port << "\nListenAddress 127.0.0.1\nHostKey "
                          << (m_work / "host_key") << "\nPidFile " << (m_work / "sshd.pid")
                          << "\nAuthorizedKeysFile " << (m_work / "authorized_keys")
                          << "\nStrictModes no\nPermitRootLogin prohibit-password\n"
                             "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                             "UsePAM no\nSubsystem sftp internal-sftp\nLogLevel QUIET\n";
    // -D keeps sshd in the foreground; otherwise it would detach and this pid would not be the
    // listener.
    m_pid = StartServerProcess({kSshd, "-D", "-e", "-f", config}, m_port, false);
    return m_pid > 0;
}

void SshTestServer::Stop() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Waiting for the exit frees the listening port before a restart binds it again.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

// sshd reads the authorized keys at each login, so no restart is needed. The passphrase sits
// inside single quotes in a shell command and must not contain one.
bool SshTestServer::UsePassphraseKey(const std::string& passphrase) {
    const std::string key = m_home / ".ssh/id_ed25519";
    std::remove(key.c_str());
    std::remove((key + ".pub").c_str());
    return Shell("ssh-keygen -q -t ed25519 -N '" + passphrase + "' -f " + key) &&
           Shell("cp " + key + ".pub " + (m_work / "authorized_keys"));
}

void SshTestServer::KillSessions() const {
    // sshd serves each session in a child of the listener, and its SFTP in a grandchild.
    const auto parentOf = [](const std::string& pid) {
        // The fourth word of "812 (sshd) S 790 ..." is the parent, 790. If the process has already
        // gone, the result is empty and matches nothing.
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string field;
        for (int i = 0; i < 4 && stat >> field; ++i) {
        }
        return field;
    };
    // Only direct children of the listener are killed, so the listener itself survives and can
    // take new logins.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") == std::string::npos &&
            parentOf(pid) == std::to_string(m_pid))
            kill(std::stoi(pid), SIGKILL);
    }
}

void SshTestServer::Configure(CFtp& ftp) const {
    SiteConnection& connection = ftp.Connection();
    connection.host = "sftp://127.0.0.1";
    connection.port = static_cast<std::uint16_t>(m_port);
    connection.user = AccountName();
    connection.password.clear();
    connection.passive = 1;
    connection.connectTimeoutMs = 5000;
    connection.connectRetries = 0;
    connection.controlTimeoutMs = 10000;
    connection.dataTimeoutMs = 10000;
}
