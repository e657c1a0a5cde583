/*
 * Builds a password prompt whose answers the caller reads through the two getters. The child
 * widgets hold the only state, so the getters give whatever the fields contain at the time of the
 * call, even after Cancel; the dialog's result code has to be looked at first.
 */
#include "ui/password_dialog.h"

#include "platform/keyring.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CPasswordDialog::CPasswordDialog(const QString& title, const QString& prompt, QWidget* parent)
    : QDialog(parent), m_password(new QLineEdit(this)),
      m_remember(new QCheckBox(QStringLiteral("ｷｰﾘﾝｸﾞにﾊﾟｽﾜｰﾄﾞを保存する(&R)"), this)) {
    setWindowTitle(title);
    m_password->setEchoMode(QLineEdit::Password);
    m_remember->setEnabled(KeyringAvailable());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    layout->addWidget(m_password);
    layout->addWidget(m_remember);
    layout->addWidget(buttons);
}

QString CPasswordDialog::Password() const {
    return m_password->text();
}

bool CPasswordDialog::Remember() const {
    // The enabled test makes the answer no wherever the keyring was unavailable at construction.
    return m_remember->isEnabled() && m_remember->isChecked();
}
