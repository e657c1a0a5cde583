#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class SettingsStore;

inline constexpr char kTipGroup[] = "Start/Tip";

// "Veltraneのﾜﾝﾎﾟｲﾝﾄ": one tip at a time, the next on request. Creating the window reads the
// tip after the one read last; destroying it stores where it got to and whether it is to show
// at start-up.
class CTipDlg : public QDialog {
    Q_OBJECT
  public:
    CTipDlg(SettingsStore& store, QWidget* parent = nullptr,
            const std::string& text = std::string());
    ~CTipDlg() override;

    bool StartUp() const;
    QString Tip() const;
    QCheckBox* StartUpBox() const { return m_startUp; }
    void ShowNextTip();

  private:
    SettingsStore& m_store;
    const std::string m_text;
    std::int32_t m_filePos = 0;
    QLabel* m_tip;
    QCheckBox* m_startUp;
};
