#pragma once

#include <string>

// Where a session writes its FTP command log and the progress of the current file: the views'
// log list, progress bar, rate label and caption label, or a terminal, or a test recorder.
// The session calls it synchronously from the thread that runs the operation; an adapter for
// another thread must block until the call has been handled, so lines arrive in order.
class SessionOutput {
  public:
    virtual ~SessionOutput() = default;

    // The FTP command log: a list of lines that the session keeps at most m_nMaxLogLines long.
    virtual int LineCount() const = 0;
    virtual void RemoveFirstLine() = 0;
    // Appends the line and makes it visible (selects it, scrolls to it).
    virtual void AppendLine(const std::string& line) = 0;

    // Percentage of the current file, 0..100.
    virtual void SetProgress(int percent) = 0;
    // "1023 B/秒", "1.0 KB/秒", "1.0 MB/秒".
    virtual void SetRateText(const std::string& text) = 0;
    // "<<< name" while downloading, ">>> name" while uploading, empty otherwise.
    virtual void SetCaption(const std::string& caption) = 0;
};
