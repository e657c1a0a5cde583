#pragma once

#include <atomic>
#include <thread>

// One piece of work on a thread of its own that the person can stop. The worker never waits
// for the user-interface thread (its reports are posted), so Stop may simply join it.
class CThreadJob {
  public:
    CThreadJob() = default;
    // Derived classes stop the job in their own destructor, while their state still exists.
    virtual ~CThreadJob();
    CThreadJob(const CThreadJob&) = delete;
    CThreadJob& operator=(const CThreadJob&) = delete;

    // Starts the worker: OnBegin, Run unless a stop came first, OnEnd. A job that is still
    // running is left alone.
    void Start();
    // Asks the worker to stop and waits until it has ended; at once when none runs.
    void Stop();
    // Waits until the worker has ended of its own accord.
    void Wait() { Join(); }
    // Asks the worker to stop without waiting.
    void RequestStop() { m_stop = 1; }
    bool IsRunning() const { return m_running; }
    bool StopRequested() const { return m_stop != 0; }
    const std::atomic<int>& StopFlag() const { return m_stop; }

  protected:
    virtual void OnBegin() {}
    virtual void Run() {}
    virtual void OnEnd() {}

  private:
    void Join();

    std::atomic<int> m_stop{0};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
