#pragma once

#include "ui/site_new_page.h"

// "FTPｻｲﾄ容量": the host disk's cluster size and the site's capacity with its unit.
class CSiteNewVol : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewVol(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;

  private:
    QLineEdit* m_cluster;
    QLineEdit* m_capacity;
    QComboBox* m_unit;
    bool m_unitChosen = false;
};
