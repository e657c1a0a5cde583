#pragma once

#include "ui/properties_page.h"

class QCheckBox;
class QLineEdit;
class SettingsStore;

// "ﾘﾝｸ切れ検索": the broken-link search's files, its internet checks and their time-outs.
class CSyncProp5 : public CSyncPropPage {
    Q_OBJECT
  public:
    explicit CSyncProp5(SettingsStore& store);
    bool Check() override;
    void Write() override;

  private:
    SettingsStore& m_store;
    QLineEdit* m_match;
    QLineEdit* m_except;
    QCheckBox* m_internet;
    QLineEdit* m_connect;
    QLineEdit* m_data;
};
