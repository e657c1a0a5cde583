#pragma once

#include "ui/properties_page.h"

class QCheckBox;
class QLineEdit;
struct CAppSettings;

// "ﾛｸﾞ": whether a transfer keeps a log and the pattern of its file name. Writing changes the
// application's values only; the next transfer uses them at once.
class CSyncProp2 : public CSyncPropPage {
    Q_OBJECT
  public:
    explicit CSyncProp2(CAppSettings& settings);
    void Write() override;

  private:
    CAppSettings& m_settings;
    QCheckBox* m_enable;
    QLineEdit* m_format;
};
