#pragma once

#include "cli/progress_line.h"
#include "ftp/session_output.h"
#include "site/plan_step.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

// The FTP command log and progress of one unattended run.
struct RunOutputTargets {
    // -v: every line of the FTP command log; otherwise only its error lines go to `errors`.
    std::ostream* commandLog = nullptr;
    std::ostream& errors;
    // -q: error lines wait for FlushHeldErrors, so a run that succeeds prints nothing.
    bool holdErrors = false;
    // A terminal for the progress line, or nullptr.
    std::ostream* progress = nullptr;
    std::size_t progressWidth = 80;
};

class RunOutput : public SessionOutput {
  public:
    // `localFolder` reads the run's current local folder, where each copied file is measured.
    RunOutput(RunOutputTargets targets, std::function<std::string()> localFolder);

    // How many files move on the run's extra connections now, for the progress line.
    void CountInFlight(std::function<int()> count) { m_inFlight = std::move(count); }
    // The copies a preview planned, for the totals and the time left.
    void SetPlan(const std::vector<PlanStep>& plan);
    void FlushHeldErrors();
    // Takes the progress line off the terminal.
    void EndProgress();

    // The terminal keeps no list, so the session never has to drop a line.
    int LineCount() const override { return 0; }
    void RemoveFirstLine() override {}
    void AppendLine(const std::string& line) override;
    void SetProgress(int percent) override;
    void SetRateText(const std::string& text) override;
    void SetCaption(const std::string& caption) override;

  private:
    struct PlannedCopy {
        std::string name;
        std::int64_t bytes;
    };
    void FileEnded();
    std::int64_t CurrentFileBytes() const;
    void Draw();
    void Clear();

    mutable std::mutex m_mutex;
    RunOutputTargets m_targets;
    std::function<std::string()> m_localFolder;
    std::function<int()> m_inFlight;
    std::vector<std::string> m_heldErrors;
    std::vector<PlannedCopy> m_planned;
    std::size_t m_nextPlanned = 0;
    std::int64_t m_plannedBytes = -1;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    RunProgress m_progress;
    // The current file's planned size, -1 when the plan does not know it.
    std::int64_t m_currentBytes = -1;
    bool m_shown = false;
};
