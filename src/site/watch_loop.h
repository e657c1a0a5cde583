#pragma once

#include "site/folder_watch.h"
#include "site/sync_job.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

// A watch over a site's job: one transfer, then a transfer over the folders that changed each
// time the local tree has been quiet for a while, until a stop request. A failed pass is tried
// again after a growing pause, and only once the host takes a logon again. The site stays
// locked for all of it.
class WatchLoop {
  public:
    // On the calling thread; `settle` is how long the tree must be quiet. Non-zero when the
    // host was in step at the end.
    static std::int32_t Run(SyncJob& job, SyncEnvironment environment, const SyncRules& rules,
                            std::chrono::milliseconds settle);

  private:
    class RememberingPrompter;

    // When a failed pass is tried again: after 1 s, then twice as long each time, up to a minute.
    class Backoff {
      public:
        using Clock = std::chrono::steady_clock;
        void Reset() { m_delay = Clock::duration::zero(); }
        void Fail() {
            m_delay = m_delay == Clock::duration::zero()
                          ? Clock::duration(std::chrono::seconds(1))
                          : std::min<Clock::duration>(m_delay * 2, std::chrono::seconds(60));
            m_next = Clock::now() + m_delay;
        }
        bool Failing() const { return m_delay != Clock::duration::zero(); }
        bool Ready() const { return !Failing() || Clock::now() >= m_next; }

      private:
        Clock::duration m_delay = Clock::duration::zero();
        Clock::time_point m_next{};
    };

    WatchLoop(SyncJob& job, const SyncEnvironment& environment, const SyncRules& rules,
              FolderWatch& watch, const RememberingPrompter* remembering);
    // False when the watch must end.
    bool RunPass();
    // Takes in changes for a while; the pass is set when one is due (and the host answers).
    void WaitForPass();

    SyncJob& m_job;
    const SyncEnvironment& m_environment;
    const SyncRules& m_rules;
    FolderWatch& m_watch;
    const RememberingPrompter* m_remembering;
    FolderWatch::Pass m_pass;
    Backoff m_backoff;
    bool m_inStep = false, m_hostAway = false;
    // A pass was ended by a question nobody answered: its changes were not sent.
    bool m_leftBehind = false;
};
