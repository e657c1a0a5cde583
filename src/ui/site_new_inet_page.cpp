/*
 * Shows the connection part of the sheet's settings in controls and writes it back when the page
 * is left. The constructor builds the controls and hooks them to the sheet's changed flag. Fill
 * loads them from Connection(), and Leave stores them there again, turning whole seconds into
 * milliseconds. The number of parallel connections takes another path: it belongs to the sheet
 * itself and is handed over as soon as the person changes it.
 */
#include "ui/site_new_inet_page.h"

#include "site/connection_count.h"
#include "ui/site_new.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CSiteNewInet::CSiteNewInet(CSiteNew& sheet) : CSiteNewPage(sheet, QStringLiteral("ｲﾝﾀｰﾈｯﾄ接続")) {
    // A button's index is the accessType it stands for: Fill checks m_access[accessType] and Leave
    // stores the index, so the order must not change.
    m_access[0] = new QRadioButton(QStringLiteral("ｺﾝﾄﾛｰﾙﾊﾟﾈﾙのｲﾝﾀｰﾈｯﾄの設定を使う"));
    m_access[1] = new QRadioButton(QStringLiteral("直接LAN接続する"));
    m_access[2] = new QRadioButton(QStringLiteral("ﾌﾟﾛｸｼを使う、以下の項目を埋めてください"));
    m_proxyHost = new QLineEdit;
    m_proxyPort = new QLineEdit;
    m_bypass = new QPlainTextEdit;
    // A spin box clamps what Fill gives it. A stored time-out of 0 ms therefore shows as 1, and
    // Leave then stores 1000.
    m_connectTimeout = Spin(1, 300);
    m_retries = Spin(0, 100);
    m_backoff = Spin(1, 300);
    m_controlTimeout = Spin(1, 300);
    m_dataTimeout = Spin(1, 300);
    m_connections = Spin(1, kMaxConnections);
    // Only the person's setting counts as one: the shown count may be another account's.
    connect(m_connections, &QSpinBox::valueChanged, this, [this](int count) {
        if (!Filling())
            Sheet().SetConnections(count);
    });
    for (QRadioButton* radio : m_access) {
        Watch(radio);
    }
    Watch(m_proxyHost);
    Watch(m_proxyPort);
    Watch(m_bypass);

    auto* proxy = new QHBoxLayout;
    proxy->addWidget(Label(QStringLiteral("ｱﾄﾞﾚｽ"), m_proxyHost));
    proxy->addWidget(m_proxyHost, 3);
    proxy->addWidget(Label(QStringLiteral("ﾎﾟｰﾄ"), m_proxyPort));
    proxy->addWidget(m_proxyPort, 1);
    auto* connection = new QGroupBox(QStringLiteral("接続(&C)"));
    auto* connectionForm = new QFormLayout(connection);
    connectionForm->addRow(QStringLiteral("ﾀｲﾑｱｳﾄ"), m_connectTimeout);
    connectionForm->addRow(QStringLiteral("ﾘﾄﾗｲ"), m_retries);
    connectionForm->addRow(QStringLiteral("ﾘﾄﾗｲ間隔"), m_backoff);
    auto* timeouts = new QGroupBox(QStringLiteral("ﾀｲﾑｱｳﾄ(&O)"));
    auto* timeoutForm = new QFormLayout(timeouts);
    timeoutForm->addRow(QStringLiteral("ｺﾝﾄﾛｰﾙ"), m_controlTimeout);
    timeoutForm->addRow(QStringLiteral("ﾃﾞｰﾀ"), m_dataTimeout);
    auto* groups = new QHBoxLayout;
    groups->addWidget(connection);
    groups->addWidget(timeouts);
    // Files that move side by side, each on a connection of its own.
    auto* parallel = new QHBoxLayout;
    parallel->addWidget(Label(QStringLiteral("同時転送数(&N)"), m_connections));
    parallel->addWidget(m_connections);
    parallel->addStretch();

    // The controls were made without a parent. Adding them to this layout, directly or through the
    // nested rows, makes the page or a group box their owner. As children of the same page, the
    // three radio buttons also exclude each other.
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* radio : m_access) {
        layout->addWidget(radio);
    }
    layout->addLayout(proxy);
    layout->addWidget(Label(QStringLiteral("次で始まるｱﾄﾞﾚｽにはﾌﾟﾛｸｼを使わない"), m_bypass));
    layout->addWidget(m_bypass);
    layout->addLayout(groups);
    layout->addLayout(parallel);
}

QSpinBox* CSiteNewInet::Spin(int lo, int hi) {
    auto* spin = new QSpinBox;
    spin->setRange(lo, hi);
    Watch(spin);
    return spin;
}

// The page shows the time-outs and the pause in whole seconds; the session keeps milliseconds.
void CSiteNewInet::Fill() {
    const SiteConnection& connection = Connection();
    const std::int32_t access = connection.accessType;
    // An access type outside 0..2 shows as the direct connection, and Leave then stores 1.
    m_access[access >= 0 && access < 3 ? access : 1]->setChecked(true);
    m_proxyHost->setText(ToQ(connection.proxyHost));
    m_proxyPort->setText(QString::number(connection.proxyPort));
    m_bypass->setPlainText(ToQ(connection.proxyBypass));
    // The division drops part seconds: 1500 ms shows as 1 and goes back as 1000 ms.
    m_connectTimeout->setValue(connection.connectTimeoutMs / 1000);
    m_retries->setValue(connection.connectRetries);
    m_backoff->setValue(connection.connectBackoffMs / 1000);
    m_controlTimeout->setValue(connection.controlTimeoutMs / 1000);
    m_dataTimeout->setValue(connection.dataTimeoutMs / 1000);
    m_connections->setValue(Sheet().Connections());
}

bool CSiteNewInet::Leave(bool check) {
    SiteConnection& connection = Connection();
    // The port is read first, whichever access type is chosen, so that a refusal returns before
    // any other setting has been written.
    if (!ReadNumber(m_proxyPort, 1, 65535, connection.proxyPort, check)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (m_access[i]->isChecked()) {
            connection.accessType = i;
        }
    }
    connection.proxyHost = ToStd(m_proxyHost->text());
    connection.proxyBypass = ToStd(m_bypass->toPlainText());
    connection.connectTimeoutMs = m_connectTimeout->value() * 1000;
    connection.connectRetries = m_retries->value();
    connection.connectBackoffMs = m_backoff->value() * 1000;
    connection.controlTimeoutMs = m_controlTimeout->value() * 1000;
    connection.dataTimeoutMs = m_dataTimeout->value() * 1000;
    // The connection count is not read here because its valueChanged handler has already passed it
    // to the sheet.
    return true;
}
