#pragma once

#include "ftp/session_output.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>
#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;

// The session's output into the sync view's log list, progress bar, rate and caption labels.
// A call from the transfer's worker never waits for the user-interface thread: it is queued in
// order and applied there, and progress values that a person could not see go by are dropped
// (only the latest percentage, rate and caption are shown). The line count the session keeps
// its limit with includes the queued changes, so the list never grows past the limit.
class QtSessionOutput : public QObject, public SessionOutput {
    Q_OBJECT
  public:
    QtSessionOutput(QListWidget* log, QProgressBar* progress, QLabel* rate, QLabel* caption,
                    QObject* parent = nullptr);

    int LineCount() const override;
    void RemoveFirstLine() override;
    void AppendLine(const std::string& line) override;
    void SetProgress(int percent) override;
    void SetRateText(const std::string& text) override;
    void SetCaption(const std::string& caption) override;

    // User-interface thread only: empties the list, queued lines included.
    void Clear();
    // User-interface thread only: the lines of the list, each followed by CR LF.
    QString Text();
    // User-interface thread only: applies what is queued now.
    void Flush();

  private:
    struct LineChange {
        bool removeFirst;
        QString line;
    };
    void Changed();

    QListWidget* m_log;
    QProgressBar* m_progress;
    QLabel* m_rate;
    QLabel* m_caption;

    mutable std::mutex m_mutex;
    std::deque<LineChange> m_lineChanges;
    int m_lineCount = 0;
    std::optional<int> m_percent;
    std::optional<QString> m_rateText;
    std::optional<QString> m_captionText;
    bool m_flushQueued = false;
};
