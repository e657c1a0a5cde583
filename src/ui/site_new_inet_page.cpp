#include "ui/site_new_inet_page.h"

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
    m_access[0] = new QRadioButton(QStringLiteral("ｺﾝﾄﾛｰﾙﾊﾟﾈﾙのｲﾝﾀｰﾈｯﾄの設定を使う"));
    m_access[1] = new QRadioButton(QStringLiteral("直接LAN接続する"));
    m_access[2] = new QRadioButton(QStringLiteral("ﾌﾟﾛｸｼを使う、以下の項目を埋めてください"));
    m_proxyHost = new QLineEdit;
    m_proxyPort = new QLineEdit;
    m_bypass = new QPlainTextEdit;
    m_connectTimeout = Spin(1, 300);
    m_retries = Spin(0, 100);
    m_backoff = Spin(1, 300);
    m_controlTimeout = Spin(1, 300);
    m_dataTimeout = Spin(1, 300);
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

    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* radio : m_access) {
        layout->addWidget(radio);
    }
    layout->addLayout(proxy);
    layout->addWidget(Label(QStringLiteral("次で始まるｱﾄﾞﾚｽにはﾌﾟﾛｸｼを使わない"), m_bypass));
    layout->addWidget(m_bypass);
    layout->addLayout(groups);
}

QSpinBox* CSiteNewInet::Spin(int lo, int hi) {
    auto* spin = new QSpinBox;
    spin->setRange(lo, hi);
    Watch(spin);
    return spin;
}

void CSiteNewInet::Fill() {
    const SiteSheetData& data = Data();
    m_access[data.accessType >= 0 && data.accessType < 3 ? data.accessType : 1]->setChecked(true);
    m_proxyHost->setText(ToQ(data.proxyHost));
    m_proxyPort->setText(QString::number(data.proxyPort));
    m_bypass->setPlainText(ToQ(data.proxyBypass));
    m_connectTimeout->setValue(data.connectTimeoutSeconds);
    m_retries->setValue(data.connectRetries);
    m_backoff->setValue(data.connectBackoffSeconds);
    m_controlTimeout->setValue(data.controlTimeoutSeconds);
    m_dataTimeout->setValue(data.dataTimeoutSeconds);
}

bool CSiteNewInet::Leave(bool check) {
    SiteSheetData& data = Data();
    if (!ReadNumber(m_proxyPort, 1, 65535, data.proxyPort, check)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (m_access[i]->isChecked()) {
            data.accessType = i;
        }
    }
    data.proxyHost = ToStd(m_proxyHost->text());
    data.proxyBypass = ToStd(m_bypass->toPlainText());
    data.connectTimeoutSeconds = m_connectTimeout->value();
    data.connectRetries = m_retries->value();
    data.connectBackoffSeconds = m_backoff->value();
    data.controlTimeoutSeconds = m_controlTimeout->value();
    data.dataTimeoutSeconds = m_dataTimeout->value();
    return true;
}
