#pragma once

#include "ui/site_new_page.h"

class QCheckBox;
class QRadioButton;

// "高度な設定": letter case conversion, the next site to run, and what a run skips or forgives.
class CSiteNewEtc : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewEtc(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;

  private:
    void PickNextSite();

    QCheckBox* m_caseConversion;
    QRadioButton* m_lower;
    QRadioButton* m_upper;
    QLineEdit* m_caseExempt;
    QLineEdit* m_nextSite;
    QCheckBox* m_quit;
    QCheckBox* m_ignoreErrors;
    QCheckBox* m_doubleByte;
};
