#pragma once

#include "ui/properties_page.h"

#include <array>

class QCheckBox;
class SettingsStore;

// "確認": which operations of a transfer ask first.
class CSyncProp6 : public CSyncPropPage {
    Q_OBJECT
  public:
    explicit CSyncProp6(SettingsStore& store);
    void Write() override;

  private:
    SettingsStore& m_store;
    std::array<QCheckBox*, 9> m_boxes{};
};
