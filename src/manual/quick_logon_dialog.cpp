/*
 * Asks for the address, user name, password and starting folder of a logon and keeps the list of
 * recent addresses. The constructor fills the combo box from the settings store, and from then on
 * the box holds the working list. ClearRecent changes only that box; accept writes its contents
 * back, so rejecting the dialog leaves the store untouched.
 */
#include "manual/quick_logon_dialog.h"

#include "manual/recent_addresses.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CQuickLogonDialog::CQuickLogonDialog(SettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_address(new QComboBox), m_user(new QLineEdit),
      m_password(new QLineEdit), m_folder(new QLineEdit) {
    setWindowTitle("ｸｲｯｸﾛｸﾞｲﾝ");
    m_address->setEditable(true);
    // Pressing Enter must not add the typed text as an item, because accept builds the new list
    // itself.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setMinimumWidth(260);
    for (const std::string& address : LoadRecentAddresses(store))
        m_address->addItem(QString::fromStdString(address));
    // Adding the first item to an empty combo box also selects it, so the edit field is emptied
    // again.
    m_address->setEditText(QString());
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow("ｱﾄﾞﾚｽ(&A)", m_address);
    form->addRow("ﾕｰｻﾞ名(&U)", m_user);
    form->addRow("ﾊﾟｽﾜｰﾄﾞ(&P)", m_password);
    form->addRow("初期ﾃﾞｨﾚｸﾄﾘ(&H)", m_folder);

    auto* buttons = new QVBoxLayout;
    // The buttons are created without a parent; they get the dialog as parent once their layout is
    // added to the one installed on it.
    const auto button = [buttons](const char* text) {
        auto* pushButton = new QPushButton(text);
        buttons->addWidget(pushButton);
        return pushButton;
    };
    QPushButton* connectButton = button("接続(&O)");
    connectButton->setDefault(true);
    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(button("キャンセル"), &QPushButton::clicked, this, &QDialog::reject);
    connect(button("ｸﾘｱ"), &QPushButton::clicked, this, &CQuickLogonDialog::ClearRecent);
    connect(button("匿名"), &QPushButton::clicked, this, [this] { m_user->setText("anonymous"); });
    connect(button("適当"), &QPushButton::clicked, this,
            [this] { m_password->setText(kPlaceholderPassword); });
    buttons->addStretch();

    auto* fields = new QVBoxLayout;
    fields->addWidget(new QLabel("FTPｻｲﾄにﾛｸﾞｲﾝするための情報を記入してください。"));
    fields->addLayout(form);
    fields->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

std::string CQuickLogonDialog::Address() const {
    return m_address->currentText().toStdString();
}

std::string CQuickLogonDialog::User() const {
    return m_user->text().toStdString();
}

std::string CQuickLogonDialog::Password() const {
    return m_password->text().toStdString();
}

std::string CQuickLogonDialog::Folder() const {
    return m_folder->text().toStdString();
}

void CQuickLogonDialog::ClearRecent() {
    const QString typed = m_address->currentText();
    // clear() also empties the edit field, so the text typed so far is saved before it and put
    // back after it.
    m_address->clear();
    m_address->setEditText(typed);
}

void CQuickLogonDialog::accept() {
    // The list is taken from the box rather than the store, so an earlier clearing takes effect
    // here. After clearing, only the address in use is saved.
    std::vector<std::string> recent;
    for (int i = 0; i < m_address->count(); ++i)
        recent.push_back(m_address->itemText(i).toStdString());
    UseRecentAddress(recent, Address());
    SaveRecentAddresses(m_store, recent);
    QDialog::accept();
}
