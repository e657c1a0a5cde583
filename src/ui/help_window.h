#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;

// The user guide's pages are carried in the program under qrc:/guide/. A topic is a page,
// optionally with an anchor: "properties.html#clock".
QUrl HelpTopicUrl(const QString& topic);
bool HelpTopicExists(const QString& topic);

// A window that shows one page of the guide, with its links, back and forward. One such
// window serves the whole program; it opens over the window that asked for it, so that it
// can be read beside a dialog that is open.
class CHelpWindow : public QWidget {
    Q_OBJECT
  public:
    void ShowTopic(const QString& topic);
    QTextBrowser* Browser() const { return m_browser; }

    static CHelpWindow* Current();

  private:
    friend bool ShowHelpTopic(QWidget*, const QString&);
    explicit CHelpWindow(QWidget* parent);

    QTextBrowser* m_browser;
};

// Opens `topic` of the guide over `from`'s window. A topic the guide lacks is reported and
// gives false.
bool ShowHelpTopic(QWidget* from, const QString& topic);
// F1 in `window` (outside the main window's own commands) calls `show`.
void AttachHelpKey(QWidget* window, std::function<void()> show);
// F1 in `window` opens `topic`.
void AttachHelpKey(QWidget* window, const QString& topic);
