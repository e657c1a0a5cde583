#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Shift+F1: the cursor becomes a question mark, and the next click opens the guide's page for
// what was clicked instead of doing it. Escape, or a click on nothing that has a page, ends
// the mode quietly.
class CContextHelp : public QObject {
    Q_OBJECT
  public:
    static void Start();
    // The topic of `widget` at the global position `at`: the "helpTopic" property of the tool
    // button's, tool bar entry's or menu entry's command, else of the widget or its nearest
    // parent that has one.
    static QString TopicAt(QWidget* widget, const QPoint& at);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    CContextHelp();
    ~CContextHelp() override;
};
