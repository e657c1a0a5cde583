#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

class CSiteNew;
struct MirrorSettings;
struct SiteConnection;
struct SiteDocumentFields;
struct SiteRecord;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// One page of the site sheet. The same page object serves the wizard and the tabbed sheet: it
// shows the sheet's copy of the settings when it becomes active and reads it back when it is
// left.
class CSiteNewPage : public QWidget {
    Q_OBJECT
  public:
    CSiteNewPage(CSiteNew& sheet, const QString& caption);

    QString Caption() const { return m_caption; }

    // Shows the settings in the controls; called each time the page becomes active.
    void Activate();
    // Reads the controls into the settings. With `check` a refused value shows its message, puts
    // the focus on its field and gives false; without it a value that cannot be read is kept
    // as it was.
    virtual bool Leave(bool check) = 0;

  protected:
    virtual void Fill() = 0;

    CSiteNew& Sheet() { return m_sheet; }
    // The sheet's copy of the settings.
    SiteRecord& Record();
    SiteConnection& Connection();
    MirrorSettings& Mirror();
    SiteDocumentFields& Fields();
    bool Filling() const { return m_filling; }

    // A change the person makes in the control sets the sheet's changed flag.
    void Watch(QLineEdit* field);
    void Watch(QAbstractButton* button);
    void Watch(QComboBox* list);
    void Watch(QSpinBox* spin);
    void Watch(QPlainTextEdit* text);
    void MarkChanged();

    // Reads a whole number in lo..hi from the field (see Leave for `check`).
    static bool ReadNumber(QLineEdit* field, qint64 lo, qint64 hi, std::int32_t& value, bool check);
    // True with the field's number when it is one and lies in lo..hi; shows nothing.
    static bool ParseNumber(QLineEdit* field, qint64 lo, qint64 hi, qint64& value);

    static QString ToQ(const std::string& text) { return QString::fromStdString(text); }
    static std::string ToStd(const QString& text) { return text.toStdString(); }
    // A label whose mnemonic moves the focus to `buddy`.
    static QLabel* Label(const QString& text, QWidget* buddy = nullptr);

  private:
    CSiteNew& m_sheet;
    QString m_caption;
    bool m_filling = false;
};
