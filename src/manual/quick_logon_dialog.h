#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class SettingsStore;

// "ｸｲｯｸﾛｸﾞｲﾝ": an address (with the recent addresses to pick from), a user name, a password
// and an initial host folder. OK puts the address at the top of the recent addresses and
// stores them; Cancel changes nothing.
class CQuickLogonDialog : public QDialog {
    Q_OBJECT
  public:
    // The courtesy password of anonymous FTP that "適当" puts in.
    static constexpr char kPlaceholderPassword[] = "anonymous@example.com";

    CQuickLogonDialog(SettingsStore& store, QWidget* parent = nullptr);

    std::string Address() const;
    std::string User() const;
    std::string Password() const;
    std::string Folder() const;
    QComboBox* AddressBox() const { return m_address; }

    void accept() override;

  private:
    void ClearRecent();

    SettingsStore& m_store;
    QComboBox* m_address;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_folder;
};
