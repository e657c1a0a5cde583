#pragma once

#include "ftp/ftp.h"
#include "support/temp_dir.h"

#include <string>
#include <sys/types.h>

// OpenSSH's sshd on 127.0.0.1 for one test, with a host key made at test time, serving SFTP to
// the test's own account with a key of its own. The client's HOME is a fresh folder whose
// .ssh holds that key (and known_hosts, empty at first); the constructor points HOME there and
// the destructor puts it back. Needs the openssh-server package and root (sshd's privilege
// separation): otherwise Started() is false and Error() tells why.
class SshTestServer {
  public:
    SshTestServer();
    ~SshTestServer();
    SshTestServer(const SshTestServer&) = delete;
    SshTestServer& operator=(const SshTestServer&) = delete;

    bool Started() const { return m_pid > 0; }
    const std::string& Error() const { return m_error; }
    int Port() const { return m_port; }
    // A folder the account can write; give it as the host folder.
    const std::string& Root() const { return m_root.Path(); }
    const std::string& Home() const { return m_home.Path(); }
    // "SHA256:..." of the host key, as ssh-keygen -l prints it.
    std::string HostKeyFingerprint() const;
    // A new host key, the server restarted with it on the same port.
    bool ChangeHostKey();
    // Replaces the client's key with a new one that `passphrase` protects, and authorizes it.
    bool UsePassphraseKey(const std::string& passphrase);
    // Kills the processes that serve open sessions, as a dropped connection would end them.
    void KillSessions() const;

    // The session pointed here: "sftp://127.0.0.1", the account's name, no password.
    void Configure(CFtp& ftp) const;

  private:
    bool Start();
    void Stop();

    TempDir m_work, m_root, m_home;
    std::string m_previousHome;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_error;
};
