#pragma once

#include "ui/sync_run.h"

#include <functional>

class CVeltraneDoc;
class SettingsStore;

// The sync view's run on the document's current site: the site is asked each time, since
// opening a document replaces it. Before the worker starts, the PC clock is set from the time
// server when the clock settings ask for it.
class CSiteRun : public SyncRun {
  public:
    CSiteRun(CVeltraneDoc& doc, SettingsStore& store, std::function<bool()> delHostFirst);

    bool Start(const std::string& logPath, Prompter& prompter, SessionOutput& output) override;
    bool StartWatch(const std::string& logPath, Prompter& prompter, SessionOutput& output,
                    std::chrono::milliseconds settle) override;
    bool CanWatch() const override;
    CSyncFtpSite::WatchState Watch() const override;
    bool WorkerEnded() override;
    bool WindingDown() const override;
    std::int32_t ExitCode() const override;
    int StopRequest() override;
    void ForcedEnd() override;
    SyncRunStatus Status() const override;

  private:
    SyncEnvironment Environment(const std::string& logPath, Prompter& prompter,
                                SessionOutput& output);

    CVeltraneDoc& m_doc;
    SettingsStore& m_store;
    std::function<bool()> m_delHostFirst;
};
