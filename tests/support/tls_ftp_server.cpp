/*
 * Makes short-lived certificates with the openssl command line and runs vsftpd with them. The
 * server's constructor checks its prerequisites and prepares the folders, then goes through
 * ChangeCertificate, which stops a running server, issues a certificate, writes the configuration
 * and starts the process again. m_pid above zero means a server is running, while m_port and
 * m_certificate must be set before WriteConfig uses them. The protocol log that vsftpd writes into
 * m_work is what Commands later reads back.
 */
#include "support/tls_ftp_server.h"

#include "support/loopback_port.h"
#include "support/server_process.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

// Runs a shell command line; its standard output, or "" with `ok` false when it failed.
std::string Run(const std::string& command, bool& ok) {
    // The unique_ptr closes the pipe if appending to the output throws. On the normal path
    // release() hands it to the explicit pclose, which yields the exit status and must not be
    // followed by a second close.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"),
                                               pclose);
    std::string output;
    if (!pipe) {
        ok = false;
        return output;
    }
    std::array<char, 256> buffer;
    // fgets returns at most 255 characters at a time, so a longer line arrives in pieces that are
    // simply joined.
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()))
        output += buffer.data();
    ok = pclose(pipe.release()) == 0;
    return output;
}

} // namespace

TestCertificates::TestCertificates() : m_ca(m_dir / "ca.crt") {
    bool ok = false;
    // -nodes leaves the key unencrypted, so openssl asks for no passphrase here or when Issue
    // signs with it.
    Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj '/CN=Veltrane Test CA' -keyout " +
            (m_dir / "ca.key") + " -out " + m_ca,
        ok);
    if (!ok)
        m_error = "openssl could not make the test CA";
}

std::string TestCertificates::Issue(const std::string& name, bool selfSigned,
                                    const std::string& commonName, const std::string& altNames) {
    const std::string base = m_dir / name;
    const std::string subject = " -subj '/CN=" + commonName + "'";
    const std::string key =
        " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + base + ".key";
    const std::string extension = " -addext 'subjectAltName=" + altNames + "'";
    bool ok = false;
    // A self-signed certificate takes one command. A CA-signed one takes a request and then a
    // signing step, and the alternative names reach that step through the .ext file because the
    // request is made without them.
    if (selfSigned) {
        Run("openssl req -x509 -days 2" + key + subject + extension + " -out " + base + ".crt", ok);
    } else {
        std::ofstream(base + ".ext") << "subjectAltName=" << altNames << "\n";
        Run("openssl req" + key + subject + " -out " + base +
                ".csr && openssl x509 -req -days 2"
                " -in " +
                base + ".csr -CA " + m_ca + " -CAkey " + (m_dir / "ca.key") +
                " -CAcreateserial -extfile " + base + ".ext -out " + base + ".crt",
            ok);
    }
    return ok ? base + ".crt" : std::string();
}

std::string TestCertificates::Fingerprint(const std::string& certificateFile) {
    bool ok = false;
    // The hash covers the DER bytes, not the PEM text. A SHA-256 digest of 32 bytes makes 44
    // base64 characters, of which the last is the '=' that tr removes.
    return "SHA256:" + Run("openssl x509 -in " + certificateFile +
                               " -outform DER | openssl dgst -sha256 -binary | openssl base64 -A"
                               " | tr -d '='",
                           ok);
}

TlsFtpTestServer::TlsFtpTestServer(const Options& options) : m_options(options) {
    if (access(kVsftpd, X_OK) != 0 || geteuid() != 0) {
        m_error = "vsftpd (package vsftpd) and root are needed for the TLS server";
        return;
    }
    if (!m_certificates.Made()) {
        m_error = m_certificates.Error();
        return;
    }
    // mkdtemp creates the folder with mode 0700, which would keep the unprivileged ftp user out.
    // It stays unwritable for that user, since vsftpd refuses a writable anonymous root; uploads
    // go to the subfolder.
    chmod(m_root.Path().c_str(), 0755);
    mkdir(Root().c_str(), 0777);
    // The umask trims the mode given to mkdir, for example 0777 to 0755 under 022, so the mode is
    // set again explicitly.
    chmod(Root().c_str(), 0777);
    // Each attempt asks for a new port, because another process can take a free port before vsftpd
    // binds it. Success returns early and leaves m_error empty.
    for (int attempt = 0; attempt < 5 && !Started(); ++attempt) {
        m_port = FreeLoopbackPort();
        if (ChangeCertificate())
            return;
    }
    m_error = "vsftpd did not start";
}

TlsFtpTestServer::~TlsFtpTestServer() {
    Stop();
}

bool TlsFtpTestServer::ChangeCertificate() {
    Stop();
    // The counter is shared by all servers of the process and gives each certificate its own file
    // name: server1, server2 and so on.
    static int serial = 0;
    const std::string name = "server" + std::to_string(++serial);
    m_certificate = m_options.wrongName
                        ? m_certificates.Issue(name, false, "other.example", "DNS:other.example")
                        : m_certificates.Issue(name, m_options.selfSigned, "localhost",
                                               "DNS:localhost,IP:127.0.0.1");
    return !m_certificate.empty() && Start();
}

void TlsFtpTestServer::WriteConfig() const {
    std::ofstream config(m_work / "vsftpd.conf");
    // background=NO keeps vsftpd from detaching, so m_pid stays the process to stop. The key's
    // name comes from the certificate's by swapping the last four characters: server1.crt gives
    // server1.key. log_ftp_protocol is what puts the commands into the log.
    config << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << m_port
           << "\nbackground=NO\nanonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
              "anon_root="
           << m_root.Path()
           << "\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
              "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
              "ftp_username=ftp\nsecure_chroot_dir="
           << m_work.Path()
           << "\npasv_enable=YES\npasv_address=127.0.0.1\nport_enable=YES\n"
              "connect_from_port_20=NO\nseccomp_sandbox=NO\nuse_localtime=NO\n"
              "ssl_enable=YES\nssl_ciphers=HIGH\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
              "force_anon_data_ssl=YES\nrequire_ssl_reuse=YES\nrsa_cert_file="
           << m_certificate
           << "\nrsa_private_key_file=" << m_certificate.substr(0, m_certificate.size() - 4)
           << ".key\nimplicit_ssl=" << (m_options.implicit ? "YES" : "NO")
           << "\nlog_ftp_protocol=YES\nxferlog_enable=YES\nvsftpd_log_file=" << (m_work / "log")
           << "\n";
}

bool TlsFtpTestServer::Start() {
    WriteConfig();
    const std::string config = m_work / "vsftpd.conf";
    m_pid = StartServerProcess({kVsftpd, config}, m_port, true);
    return m_pid > 0;
}

void TlsFtpTestServer::Stop() {
    // This guard matters because the process runs as root: with m_pid at -1, the calls below would
    // signal process 1 and then every process on the machine.
    if (m_pid <= 0)
        return;
    // The whole group: vsftpd serves every session in a process of its own.
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    // Reaps the child, so it is really gone before Start binds the same port again.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void TlsFtpTestServer::Configure(CFtp& ftp) const {
    SiteConnection& connection = ftp.Connection();
    connection.host =
        (m_options.implicit ? "ftps://" : "ftpes://") + std::string("127.0.0.1");
    connection.port = static_cast<std::uint16_t>(m_port);
    connection.user = "anonymous";
    connection.password = "guest";
    connection.passive = 1;
    connection.connectTimeoutMs = 5000;
    connection.connectRetries = 0;
    connection.controlTimeoutMs = 10000;
    connection.dataTimeoutMs = 10000;
}

std::vector<std::string> TlsFtpTestServer::Commands() const {
    std::vector<std::string> commands;
    std::ifstream log(m_work / "log");
    const std::string marker = "FTP command: Client \"127.0.0.1\", \"";
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find(marker);
        if (at != std::string::npos && line.size() > at + marker.size())
            commands.push_back(
                line.substr(at + marker.size(), line.size() - at - marker.size() - 1));
    }
    return commands;
}

int TlsFtpTestServer::CountCommands(const std::string& verb) const {
    return CountVerb(Commands(), verb);
}
