#pragma once

#include "ftp/ftp_server_array.h"
#include "ui/site_new_page.h"

// "登録名称": the registered name, with the FTP server presets to choose from.
class CSiteNewName : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewName(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PresetChosen(int index);

    CFtpServerArray m_presets;
    QComboBox* m_name;
    // Return in the name field confirms what was typed; it is no choice from the list.
    bool m_returnTyped = false;
};
