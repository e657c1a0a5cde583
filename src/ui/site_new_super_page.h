#pragma once

#include "ui/site_new_page.h"

class QCheckBox;

// "超！高度な設定": the port, passive mode, the time tolerance and the time difference.
class CSiteNewSuper : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewSuper(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;

  private:
    QLineEdit* m_port;
    QCheckBox* m_passive;
    QLineEdit* m_tolerance;
    QLineEdit* m_timeDifference;
    QCheckBox* m_setPcClock;
};
