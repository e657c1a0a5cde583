#pragma once

#include "ui/properties_page.h"

class QCheckBox;
class QLineEdit;
class SettingsStore;
struct CAppSettings;

// "一般": the start-up and transfer switches of the application's settings. Writing stores
// all of the application's settings, the log page's as they stand in memory too.
class CSyncProp1 : public CSyncPropPage {
    Q_OBJECT
  public:
    CSyncProp1(CAppSettings& settings, SettingsStore& store);
    void Write() override;

  private:
    void PickCommand();

    CAppSettings& m_settings;
    SettingsStore& m_store;
    QCheckBox* m_iconic;
    QCheckBox* m_openMru;
    QCheckBox* m_delHostFirst;
    QLineEdit* m_command;
};

// The command line that runs `path` alone, quoted when it holds blanks or quotes, so that
// splitting the command line gives the path back whole.
QString CommandLineForProgram(const QString& path);
