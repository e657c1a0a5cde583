#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs the manual view's host operations one after another on a thread of their own, so that
// the window keeps answering (and repainting) while the host works. Each job's ending runs on
// the user-interface thread once its work is done.
class HostJobs : public QObject {
    Q_OBJECT
  public:
    explicit HostJobs(QObject* parent = nullptr);
    // Lets the running job end (the owner sets the session's stop flag first), drops the rest.
    ~HostJobs() override;
    HostJobs(const HostJobs&) = delete;
    HostJobs& operator=(const HostJobs&) = delete;

    // `work` on the worker thread, then `done` (if any) on the user-interface thread.
    void Post(std::function<void()> work, std::function<void()> done = {});
    // From the first Post until the last job's ending has run.
    bool Busy() const { return m_pending > 0; }

  signals:
    void BusyChanged(bool busy);

  private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };
    void Serve();
    void Finish(const std::function<void()>& done);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_closing = false;
    int m_pending = 0; // user-interface thread only
    std::thread m_thread;
};
