/*
 * Runs posted jobs one at a time on a single worker thread and reports back to the thread that
 * owns the object. Post queues a pair of callbacks, Serve takes the pair and runs the first, and a
 * queued call brings the second to Finish. The mutex guards the queue and the closing flag, while
 * the pending count stays outside it because only Post and Finish change it.
 */
#include "manual/host_jobs.h"

#include <QMetaObject>
#include <QPointer>

// The thread member is declared last, so the mutex, queue and flag are already built when Serve
// starts using them.
HostJobs::HostJobs(QObject* parent) : QObject(parent), m_thread(&HostJobs::Serve, this) {}

HostJobs::~HostJobs() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_queue.clear();
    }
    // The flag was set under the mutex, so the worker cannot miss it between testing its condition
    // and going to sleep.
    m_wake.notify_all();
    m_thread.join();
}

void HostJobs::Post(std::function<void()> work, std::function<void()> done) {
    if (m_pending++ == 0)
        emit BusyChanged(true);
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(work), std::move(done)});
    }
    m_wake.notify_one();
}

void HostJobs::Serve() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_closing)
                return;
            // The job is moved out so that it runs without the lock, and Post never waits for a
            // running job.
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        job.work();
        // The ending is queued to this object: once it is destroyed nothing more arrives.
        QMetaObject::invokeMethod(
            this, [this, done = std::move(job.done)] { Finish(done); }, Qt::QueuedConnection);
    }
}

void HostJobs::Finish(const std::function<void()>& done) {
    if (done)
        done();
    // The count drops only after the ending has run: an ending that posts another job takes it
    // from 1 to 2 and back to 1, so no false is signalled in between.
    if (--m_pending == 0)
        emit BusyChanged(false);
}
