#pragma once

#include "ui/site_new_page.h"

class QCheckBox;
class QRadioButton;

// "FTPｻｲﾄの目的": the purpose, which presets the prohibitions, the reference side, the change
// detection and the cache, and those settings one by one.
class CSiteNewPerpos : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewPerpos(CSiteNew& sheet);

    bool Leave(bool check) override;

  protected:
    void Fill() override;

  private:
    void PurposeChosen(int purpose);

    QComboBox* m_purpose;
    QCheckBox* m_noCopyToHost;
    QCheckBox* m_noCopyToLocal;
    QCheckBox* m_noDeleteFiles;
    QCheckBox* m_noDeleteDirs;
    QCheckBox* m_noTimeAdjust;
    QRadioButton* m_reference[3];
    QRadioButton* m_detection[2];
    QCheckBox* m_cache;
};
