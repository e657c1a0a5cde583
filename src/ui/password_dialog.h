#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The logon's password dialog: one hidden edit field, OK and Cancel, and "remember in the
// keyring" (offered only where a keyring can be reached).
class CPasswordDialog : public QDialog {
    Q_OBJECT
  public:
    CPasswordDialog(const QString& title, const QString& prompt, QWidget* parent = nullptr);

    QString Password() const;
    bool Remember() const;

  private:
    QLineEdit* m_password;
    QCheckBox* m_remember;
};
