#pragma once

#include "ui/site_new_page.h"

// "対応するﾃﾞｨﾚｸﾄﾘ": the local folder and the host folder that mirror each other.
class CSiteNewDir : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewDir(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;

  private:
    void PickFolder();

    QLineEdit* m_local;
    QComboBox* m_host;
};
