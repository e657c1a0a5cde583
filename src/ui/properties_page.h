#pragma once

#include <QWidget>

#include <string>

class QAbstractButton;
class QComboBox;
class QLineEdit;

// One page of the program's properties sheet. A page reads its settings area when it is
// created and writes it back only when the sheet is accepted or applied.
class CSyncPropPage : public QWidget {
    Q_OBJECT
  public:
    // `helpTopic` is the guide's page (and anchor) that explains this page.
    CSyncPropPage(const QString& caption, const QString& helpTopic);

    QString Caption() const { return m_caption; }
    QString HelpTopic() const { return m_helpTopic; }

    // Checks the controls before the page is left or written; a refusal shows its message,
    // puts the focus on the field and gives false.
    virtual bool Check() { return true; }
    virtual void Write() = 0;

    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }

  signals:
    void Modified();

  protected:
    // A change the person makes in the control marks the page modified.
    void Watch(QLineEdit* field);
    void Watch(QAbstractButton* button);
    void Watch(QComboBox* list);

    static QString ToQ(const std::string& text) { return QString::fromStdString(text); }
    static std::string ToStd(const QString& text) { return text.toStdString(); }

  private:
    void MarkModified();

    QString m_caption;
    QString m_helpTopic;
    bool m_modified = false;
};
