#pragma once

#include "ftp/tls_probe.h"
#include "ftp/transport_scheme.h"
#include "ui/site_new_page.h"

#include <functional>

// "FTPｻｲﾄのﾛｸﾞｲﾝ情報": the host's address, how it is reached, the user name and the password.
// A new site is offered explicit FTPS; leaving the page asks the server whether it takes
// AUTH TLS, and plain FTP is taken only when the person agrees to it.
class CSiteNewHost : public CSiteNewPage {
    Q_OBJECT
  public:
    using TlsProbe = std::function<TlsOffer(const std::string& address, std::uint16_t port)>;

    explicit CSiteNewHost(CSiteNew& sheet);

    bool Leave(bool check) override;

    // How the page asks a server about AUTH TLS (tests answer without a network).
    static void SetTlsProbe(TlsProbe probe);

  protected:
    void Fill() override;

  private:
    bool Refuse(QLineEdit* field, const QString& message);
    Transport Chosen() const;
    void ShowLogonNote();
    // False when the server refuses TLS and the person does not want plain FTP instead.
    bool SettleTls(const std::string& address, std::uint16_t port);

    QLineEdit* m_host;
    QComboBox* m_transport;
    QLabel* m_logonNote;
    // Whether the person has left the page once: until then a new site offers explicit FTPS.
    bool m_transportChosen = false;
    // The address and port last asked about, so that the question comes once.
    std::string m_probed;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
