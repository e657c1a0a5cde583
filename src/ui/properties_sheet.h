#pragma once

#include <QDialog>

#include <set>
#include <string>
#include <vector>

class CSyncPropPage;
class QPushButton;
class QTabWidget;
class SettingsStore;
struct CAppSettings;

// What the properties sheet works on: the application's settings held in memory, the
// settings store of the other areas, and the time server list to offer.
struct SyncPropContext {
    CAppSettings& settings;
    SettingsStore& store;
    std::string ntpServerListPath;
};

// The program-wide settings in seven tabbed pages. Each page reads its area when the sheet is
// created; OK and Apply write, in tab order, the pages that have been shown. A page whose
// input is refused keeps the focus.
class CSyncProp : public QDialog {
    Q_OBJECT
  public:
    CSyncProp(const SyncPropContext& context, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    const std::vector<CSyncPropPage*>& Pages() const { return m_pages; }

    void accept() override;
    // Writes the shown pages; false, writing nothing, when the current page refuses its input.
    bool Apply();

  private:
    void TabChanged(int index);
    void UpdateApplyButton();
    void ShowHelp();

    QTabWidget* m_tabs;
    std::vector<CSyncPropPage*> m_pages;
    std::set<int> m_shown;
    int m_current = 0;
    bool m_reverting = false;
    QPushButton* m_apply;
};
