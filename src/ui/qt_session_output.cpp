/*
 * Carries the session's log lines, progress and captions to widgets that only the user-interface
 * thread may touch. A call records its change under m_mutex and then calls Changed, which flushes
 * at once on the object's own thread and otherwise posts a Flush there. Line changes form a queue,
 * while percentage, rate and caption are single slots that a newer value overwrites.
 */
#include "ui/qt_session_output.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>

QtSessionOutput::QtSessionOutput(QListWidget* log, QProgressBar* progress, QLabel* rate,
                                 QLabel* caption, QObject* parent)
    : QObject(parent), m_log(log), m_progress(progress), m_rate(rate), m_caption(caption),
      m_lineCount(log->count()) {}

int QtSessionOutput::LineCount() const {
    std::lock_guard lock(m_mutex);
    return m_lineCount;
}

void QtSessionOutput::RemoveFirstLine() {
    {
        std::lock_guard lock(m_mutex);
        if (m_lineCount == 0)
            return;
        // The count moves now, the list later: with 3 rows shown, an append and then a removal
        // take it to 4 and back to 3 before Flush touches a row.
        --m_lineCount;
        m_lineChanges.push_back({true, {}});
    }
    // The lock has to be released by now, since Changed takes the same non-recursive mutex.
    Changed();
}

void QtSessionOutput::AppendLine(const std::string& line) {
    {
        std::lock_guard lock(m_mutex);
        ++m_lineCount;
        m_lineChanges.push_back({false, QString::fromStdString(line)});
    }
    Changed();
}

void QtSessionOutput::SetProgress(int percent) {
    {
        std::lock_guard lock(m_mutex);
        m_percent = percent;
    }
    Changed();
}

void QtSessionOutput::SetRateText(const std::string& text) {
    {
        std::lock_guard lock(m_mutex);
        m_rateText = QString::fromStdString(text);
    }
    Changed();
}

void QtSessionOutput::SetCaption(const std::string& caption) {
    {
        std::lock_guard lock(m_mutex);
        m_captionText = QString::fromStdString(caption);
    }
    Changed();
}

void QtSessionOutput::Changed() {
    if (QThread::currentThread() == thread()) {
        Flush();
        return;
    }
    std::lock_guard lock(m_mutex);
    // The Flush already queued will pick up this change too, so one event serves a whole burst.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &QtSessionOutput::Flush, Qt::QueuedConnection);
}

void QtSessionOutput::Flush() {
    std::deque<LineChange> changes;
    std::optional<int> percent;
    std::optional<QString> rate, caption;
    {
        std::lock_guard lock(m_mutex);
        // Reset under the same lock that takes the changes, so that a change arriving afterwards
        // queues a Flush of its own.
        m_flushQueued = false;
        changes.swap(m_lineChanges);
        percent.swap(m_percent);
        rate.swap(m_rateText);
        caption.swap(m_captionText);
    }
    // The widgets are updated without the lock, so a worker adding a line does not wait for them.
    for (const LineChange& change : changes) {
        // takeItem hands the row's ownership to the caller, who must delete it.
        if (change.removeFirst)
            delete m_log->takeItem(0);
        else
            m_log->addItem(change.line);
    }
    if (!changes.empty() && m_log->count() > 0) {
        m_log->setCurrentRow(m_log->count() - 1);
        m_log->scrollToBottom();
    }
    if (percent)
        m_progress->setValue(*percent);
    if (rate)
        m_rate->setText(*rate);
    if (caption)
        m_caption->setText(*caption);
}

void QtSessionOutput::Clear() {
    {
        std::lock_guard lock(m_mutex);
        // Queued removals have to go too, or they would later take rows added after the clearing.
        m_lineChanges.clear();
        m_lineCount = 0;
    }
    m_log->clear();
}

QString QtSessionOutput::Text() {
    Flush();
    QString text;
    for (int row = 0; row < m_log->count(); ++row)
        text += m_log->item(row)->text() + "\r\n";
    return text;
}
