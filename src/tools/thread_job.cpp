/*
 * Runs the virtual hooks on a worker thread, which Stop flags and then joins.
 */
#include "tools/thread_job.h"

CThreadJob::~CThreadJob() {
    Stop();
}

void CThreadJob::Start() {
    if (m_running)
        return;
    // A finished thread stays joinable until joined, and assigning over it would terminate the
    // program.
    Join();
    m_stop = 0;
    m_running = true;
    m_thread = std::thread([this] {
        OnBegin();
        if (m_stop == 0)
            Run();
        OnEnd();
        m_running = false;
    });
}

void CThreadJob::Stop() {
    m_stop = 1;
    Join();
}

void CThreadJob::Join() {
    if (m_thread.joinable())
        m_thread.join();
}
