#pragma once

#include "ui/site_new_page.h"

// "FTPｻｲﾄのﾛｸﾞｲﾝ情報": the host's address, the user name and the password.
class CSiteNewHost : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewHost(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;

  private:
    bool Refuse(QLineEdit* field, const QString& message);

    QLineEdit* m_host;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
