#include "ui/site_new_host_page.h"

#include "ui/site_new.h"
#include "ui/site_new_checks.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// A host name or an IP address and nothing else: the session builds its address from it, so a
// scheme, a user, a port, a folder or white space would make it reach somewhere else or fail.
// A colon belongs only to an IPv6 address.
bool IsPlainHostAddress(const QString& host) {
    if (host.contains(':')) {
        static const QRegularExpression ipv6(
            QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[0-9A-Fa-f:.]+)$"));
        return ipv6.match(host).hasMatch();
    }
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\@#%[]").contains(c)) {
            return false;
        }
    }
    return true;
}
} // namespace

CSiteNewHost::CSiteNewHost(CSiteNew& sheet)
    : CSiteNewPage(sheet, QStringLiteral("FTPｻｲﾄのﾛｸﾞｲﾝ情報")) {
    m_host = new QLineEdit;
    m_user = new QLineEdit;
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    for (QLineEdit* field : {m_host, m_user, m_password}) {
        Watch(field);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(QStringLiteral("FTPｻｲﾄのｱﾄﾞﾚｽ(&A)は？ 例えば ftp.example.ne.jp\n"
                                           "ｱﾄﾞﾚｽに\"?\"や\"*\"が残っているときは仮のｱﾄﾞﾚｽです。"
                                           "正しい文字に置き換えて完成させてください。"),
                            m_host));
    layout->addWidget(m_host);
    layout->addWidget(
        Label(QStringLiteral("ﾛｸﾞｲﾝするときに使うﾕｰｻﾞ名(&U)は？ 例えば user01"), m_user));
    layout->addWidget(m_user);
    layout->addWidget(
        Label(QStringLiteral("ﾛｸﾞｲﾝするときのﾊﾟｽﾜｰﾄﾞ(&P)は？ 例えば pass1234"), m_password));
    layout->addWidget(m_password);
    layout->addStretch();
}

void CSiteNewHost::Fill() {
    m_host->setText(ToQ(Data().host));
    m_user->setText(ToQ(Data().user));
    m_password->setText(ToQ(Data().password));
}

bool CSiteNewHost::Refuse(QLineEdit* field, const QString& message) {
    ShowInputError(this, message);
    field->setFocus();
    return false;
}

bool CSiteNewHost::Leave(bool check) {
    const QString host = m_host->text().trimmed();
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
    Data().host = ToStd(host);
    Data().user = ToStd(m_user->text());
    Data().password = ToStd(m_password->text());
    return true;
}
