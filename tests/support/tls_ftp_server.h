#pragma once

#include "ftp/ftp.h"
#include "support/temp_dir.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Certificates made at test time with openssl: a test CA and server certificates signed by it
// (or self-signed), for "localhost" and 127.0.0.1 unless told otherwise.
class TestCertificates {
  public:
    TestCertificates();
    bool Made() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& CaFile() const { return m_ca; }

    // A new key and certificate; returns the certificate's file ("" on failure). The key is
    // beside it with the extension ".key".
    std::string Issue(const std::string& name, bool selfSigned, const std::string& commonName,
                      const std::string& altNames);
    // "SHA256:<base64>" of a certificate file, as openssl computes it.
    static std::string Fingerprint(const std::string& certificateFile);

  private:
    TempDir m_dir;
    std::string m_ca;
    std::string m_error;
};

// vsftpd on 127.0.0.1 for one test, with TLS required on the control and data connections
// (and the TLS session of the control connection reused on every data connection). It serves
// anonymous logons; the writable folder is "/site" (Root() here). Needs root and the vsftpd
// package: otherwise Started() is false and Error() tells why.
class TlsFtpTestServer {
  public:
    struct Options {
        bool implicit = false;   // TLS from the first byte (port 990 style)
        bool selfSigned = false; // a certificate no CA signed
        bool wrongName = false;  // a CA-signed certificate for another host name
    };

    explicit TlsFtpTestServer(const Options& options);
    ~TlsFtpTestServer();
    TlsFtpTestServer(const TlsFtpTestServer&) = delete;
    TlsFtpTestServer& operator=(const TlsFtpTestServer&) = delete;

    bool Started() const { return m_pid > 0; }
    const std::string& Error() const { return m_error; }
    int Port() const { return m_port; }
    // The writable folder, "/site" on the host.
    std::string Root() const { return m_root / "site"; }
    const std::string& CaFile() const { return m_certificates.CaFile(); }
    const std::string& CertificateFile() const { return m_certificate; }

    // Restarts the server on the same port with a new key and certificate.
    bool ChangeCertificate();

    // The session pointed here: "ftpes://" or "ftps://" 127.0.0.1, anonymous, passive.
    void Configure(CFtp& ftp) const;
    // The FTP commands received so far (PASS included, there is no secret in an anonymous one).
    std::vector<std::string> Commands() const;
    int CountCommands(const std::string& verb) const;

  private:
    bool Start();
    void Stop();
    void WriteConfig() const;

    Options m_options;
    TestCertificates m_certificates;
    TempDir m_root;
    TempDir m_work;
    std::string m_certificate;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_error;
};
