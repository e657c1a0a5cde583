/*
 * Edits the address, transport, user name and password of a site. The settings keep transport and
 * address joined in one host string, which Fill splits for the fields and Leave joins again. In
 * the wizard, Leave also has SettleTls ask the server about explicit TLS, and the answer may
 * change the chosen transport before anything is stored. The probe is one function shared by all
 * pages of this class, and SetTlsProbe can replace it.
 */
#include "ui/site_new_host_page.h"

#include "ui/site_new.h"
#include "ui/site_new_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// A host name or an IP address and nothing else: the session builds its address from it, so a
// scheme, a user, a port, a folder or white space would make it reach somewhere else or fail.
// A colon belongs only to an IPv6 address.
bool IsPlainHostAddress(const QString& host) {
    // Hex digits, dots and colons pass, with both brackets or none: \"::1\" and \"[::1]\" are
    // taken, while \"ftp.example.ne.jp:21\" fails on its letters.
    if (host.contains(':')) {
        static const QRegularExpression ipv6(
            QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[0-9A-Fa-f:.]+)$"));
        return ipv6.match(host).hasMatch();
    }
    // Everything up to 0x20 covers the space and the control characters, and 0x7f is the one
    // control character above them. An empty name would pass this loop, so Leave tests for that
    // first.
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\@#%[]").contains(c)) {
            return false;
        }
    }
    return true;
}
// In the order of Transport.
const char* const kTransportNames[] = {
    "FTP (暗号化なし)",
    "FTPS 明示的 (AUTH TLS、ﾎﾟｰﾄ21)",
    "FTPS 暗黙的 (ﾎﾟｰﾄ990)",
    "SFTP (SSH、ﾎﾟｰﾄ22)",
};

constexpr int kProbeTimeoutMs = 5000;

CSiteNewHost::TlsProbe& Probe() {
    // A local static is made at the first call, so there is a working probe however early
    // SetTlsProbe or a page asks for it. Returning a reference is what lets SetTlsProbe assign to
    // it.
    static CSiteNewHost::TlsProbe probe = [](const std::string& address, std::uint16_t port) {
        return ProbeExplicitTls(address, port, kProbeTimeoutMs);
    };
    return probe;
}
} // namespace

void CSiteNewHost::SetTlsProbe(TlsProbe probe) {
    Probe() = std::move(probe);
}

CSiteNewHost::CSiteNewHost(CSiteNew& sheet)
    : CSiteNewPage(sheet, QStringLiteral("FTPｻｲﾄのﾛｸﾞｲﾝ情報")) {
    m_host = new QLineEdit;
    m_user = new QLineEdit;
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_transport = new QComboBox;
    for (const char* name : kTransportNames) {
        // An item's index doubles as its Transport value: Chosen casts the index back, and Fill
        // and SettleTls cast the other way. Names and enumerators must therefore change together.
        m_transport->addItem(QString::fromUtf8(name));
    }
    Watch(m_transport);
    for (QLineEdit* field : {m_host, m_user, m_password}) {
        Watch(field);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(QStringLiteral("FTPｻｲﾄのｱﾄﾞﾚｽ(&A)は？ 例えば ftp.example.ne.jp\n"
                                           "ｱﾄﾞﾚｽに\"?\"や\"*\"が残っているときは仮のｱﾄﾞﾚｽです。"
                                           "正しい文字に置き換えて完成させてください。"),
                            m_host));
    layout->addWidget(m_host);
    layout->addWidget(Label(QStringLiteral("接続方式(&T)"), m_transport));
    layout->addWidget(m_transport);
    layout->addWidget(
        Label(QStringLiteral("ﾛｸﾞｲﾝするときに使うﾕｰｻﾞ名(&U)は？ 例えば user01"), m_user));
    layout->addWidget(m_user);
    layout->addWidget(
        Label(QStringLiteral("ﾛｸﾞｲﾝするときのﾊﾟｽﾜｰﾄﾞ(&P)は？ 例えば pass1234"), m_password));
    layout->addWidget(m_password);
    m_logonNote = new QLabel;
    m_logonNote->setWordWrap(true);
    layout->addWidget(m_logonNote);
    connect(m_transport, &QComboBox::currentIndexChanged, this, &CSiteNewHost::ShowLogonNote);
    connect(m_password, &QLineEdit::textChanged, this, &CSiteNewHost::ShowLogonNote);
    layout->addStretch();
}

void CSiteNewHost::Fill() {
    const HostScheme scheme = SplitHostScheme(Connection().host);
    // Until the page has been left once, the wizard shows explicit TLS whatever the stored host
    // says. After that, the stored choice is shown, so coming back does not undo it.
    const bool offerTls = Sheet().GetMode() == CSiteNew::Mode::Wizard && !m_transportChosen;
    m_transport->setCurrentIndex(
        static_cast<int>(offerTls ? Transport::ExplicitTls : scheme.transport));
    m_host->setText(ToQ(scheme.address));
    m_user->setText(ToQ(Connection().user));
    m_password->setText(ToQ(Connection().password));
    // The signals come only when a value changes. If the transport and the password stay as they
    // were, nothing else would set the note, so it is called here as well.
    ShowLogonNote();
}

// The result is always false, so that Leave can show the message, set the focus and refuse in one
// return statement.
bool CSiteNewHost::Refuse(QLineEdit* field, const QString& message) {
    ShowInputError(this, message);
    field->setFocus();
    return false;
}

// Over SSH an empty password means keys; the page says which way the logon goes.
void CSiteNewHost::ShowLogonNote() {
    const bool ssh = Chosen() == Transport::Sftp;
    m_logonNote->setVisible(ssh);
    m_logonNote->setText(
        m_password->text().isEmpty()
            ? QStringLiteral("SFTP: ﾊﾟｽﾜｰﾄﾞが空なので、ssh-agent と ~/.ssh の鍵 (ed25519, ECDSA, "
                             "RSA) でﾛｸﾞｲﾝします。鍵が使えないときはﾊﾟｽﾜｰﾄﾞを尋ねます。")
            : QStringLiteral("SFTP: このﾊﾟｽﾜｰﾄﾞでﾛｸﾞｲﾝします (鍵は使いません)。"));
}

Transport CSiteNewHost::Chosen() const {
    return static_cast<Transport>(m_transport->currentIndex());
}

bool CSiteNewHost::SettleTls(const std::string& address, std::uint16_t port) {
    // Address and port together form the key, such as \"ftp.example.ne.jp:21\", so a change to
    // either one leads to a new question.
    const std::string probed = address + ":" + std::to_string(port);
    if (Chosen() != Transport::ExplicitTls || probed == m_probed) {
        return true;
    }
    // The probe runs in this thread and the window does not react meanwhile; the wait cursor shows
    // that and is taken back before a question can appear.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TlsOffer offer = Probe()(address, port);
    QApplication::restoreOverrideCursor();
    // Noted before the answer is looked at, so a refusal counts as asked too. Whoever answers no
    // and then leaves with explicit TLS still chosen is not asked again for the same address and
    // port.
    m_probed = probed;
    if (offer != TlsOffer::Refused) {
        return true; // an unreachable server is asked again at the logon, which needs TLS
    }
    if (!AskYesNo(this, QStringLiteral("このFTPｻｲﾄは暗号化(AUTH TLS)に対応していないようです。\n"
                                       "ﾊﾟｽﾜｰﾄﾞとﾌｧｲﾙを暗号化せずに送るFTPで登録しますか？\n"
                                       "【いいえ】を選ぶと接続方式を選び直せます。"))) {
        m_transport->setFocus();
        return false;
    }
    // This changes what Chosen returns, so Leave must read the transport only after this call to
    // store plain FTP.
    m_transport->setCurrentIndex(static_cast<int>(Transport::Ftp));
    return true;
}

bool CSiteNewHost::Leave(bool check) {
    const QString host = m_host->text().trimmed();
    // Neither character is among those IsPlainHostAddress rejects, so an unfinished address has to
    // be caught here.
    if (check && (host.contains('?') || host.contains('*'))) {
        return Refuse(m_host, QStringLiteral("ｱﾄﾞﾚｽに間違いがあるか、完全ではありません。\n？や＊が"
                                             "含まれているなら、正しい文字に置換してください。"));
    }
    if (check && host.isEmpty()) {
        return Refuse(m_host, QStringLiteral("ｱﾄﾞﾚｽを指定しないとFTPｻｲﾄに接続できません。"));
    }
    if (check && !IsPlainHostAddress(host)) {
        return Refuse(m_host,
                      QStringLiteral("ｱﾄﾞﾚｽにはFTPｻｲﾄのﾎｽﾄ名かIPｱﾄﾞﾚｽだけを記入してください。\n"
                                     "ftp:// やﾎﾟｰﾄ番号、ﾕｰｻﾞ名、ﾃﾞｨﾚｸﾄﾘは付けられません。"));
    }
    if (check && m_user->text().isEmpty()) {
        return Refuse(m_user, QStringLiteral("ﾕｰｻﾞ名（ﾕｰｻﾞｱｶｳﾝﾄとも呼びます）を入力しないと"
                                             "ﾛｸﾞｲﾝできません。"));
    }
    // A port left at the old transport's default follows the new one's.
    const Transport before = SplitHostScheme(Connection().host).transport;
    // The port and the old transport are copied before the settings are overwritten, since portFor
    // compares these two.
    const std::uint16_t port = Connection().port;
    const auto portFor = [&](Transport transport) {
        // With FTP stored at its default of 21, choosing SFTP gives 22; a port of 2121 is nobody's
        // default and stays 2121 under every transport.
        return port == DefaultPort(before) ? DefaultPort(transport) : port;
    };
    const bool newSite = Sheet().GetMode() == CSiteNew::Mode::Wizard;
    // Only a new site is probed, and on the port that explicit TLS would get, not on the stored
    // one if that was merely the old default.
    if (check && newSite && !SettleTls(ToStd(host), portFor(Transport::ExplicitTls))) {
        return false;
    }
    m_transportChosen = true;
    Connection().port = portFor(Chosen());
    Connection().host = JoinHostScheme(Chosen(), ToStd(host));
    Connection().user = ToStd(m_user->text());
    Connection().password = ToStd(m_password->text());
    return true;
}
