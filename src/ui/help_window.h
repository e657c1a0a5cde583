#pragma once

#include <QWidget>

#include <functional>

class QTextBrowser;

// The user guide: HTML pages in the "guide" folder beside the program.
QString HelpFolder();
// Another folder for the guide (an empty one restores the program's own).
void SetHelpFolder(const QString& folder);

// A window that shows one page of the guide, with its links, back and forward. One such
// window serves the whole program; it opens over the window that asked for it, so that it
// can be read beside a dialog that is open.
class CHelpWindow : public QWidget {
    Q_OBJECT
  public:
    // Shows `topic` ("page.html" or "page.html#anchor") of the guide in `folder`.
    void ShowTopic(const QString& folder, const QString& topic);
    QTextBrowser* Browser() const { return m_browser; }

    static CHelpWindow* Current();

  private:
    friend bool ShowHelpTopic(QWidget*, const QString&);
    explicit CHelpWindow(QWidget* parent);

    QTextBrowser* m_browser;
};

// Opens `topic` of the guide over `from`'s window. A guide that is not installed is reported
// and gives false.
bool ShowHelpTopic(QWidget* from, const QString& topic);
// F1 in `window` (outside the main window's own commands) calls `show`.
void AttachHelpKey(QWidget* window, std::function<void()> show);
// F1 and a "ﾍﾙﾌﾟ" button in a dialog both open `topic`.
void AttachHelpKey(QWidget* window, const QString& topic);
