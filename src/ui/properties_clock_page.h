#pragma once

#include "ui/properties_page.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class SettingsStore;

// "時計合せ": the clock adjustment before a transfer, its interval and time server. The time
// of the last adjustment is shown only and stays as the store has it.
class CSyncProp7 : public CSyncPropPage {
    Q_OBJECT
  public:
    // `serverListPath` is the time server list offered in the server field.
    CSyncProp7(SettingsStore& store, const std::string& serverListPath);
    void Write() override;

    QComboBox* IntervalList() const { return m_interval; }
    QComboBox* ServerList() const { return m_server; }

  private:
    SettingsStore& m_store;
    std::int32_t m_span;
    QCheckBox* m_enable;
    QComboBox* m_interval;
    QComboBox* m_server;
    QLineEdit* m_last;
};
