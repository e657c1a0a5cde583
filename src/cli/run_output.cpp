/*
 * Turns what a session reports during a run (log lines, captions, percentages, rate text) into
 * stream output, with one progress line that is erased and redrawn in place on a terminal. A new
 * caption drives the counting: it closes the previous file, adds its bytes to the total and looks
 * up the new file's size in the plan. The entry points defined here take m_mutex, and the private
 * helpers expect it to be held already. The mutex is not recursive, so the two callbacks, which
 * run under it, must not call back into this object.
 */
#include "cli/run_output.h"

#include <filesystem>
#include <ostream>
#include <sys/stat.h>

namespace {

// Also a line of an extra connection, which begins with its number: "[2] ERR>...".
bool IsErrorLine(const std::string& line) {
    std::size_t start = 0;
    // "[2] ERR>x" has "] " at 2 and its first non-digit there too, so the test starts at 4. With
    // "[a] ERR" the positions differ and the line is no error.
    if (line.rfind("[", 0) == 0)
        if (const std::size_t end = line.find("] ");
            end != std::string::npos && line.find_first_not_of("0123456789", 1) == end)
            start = end + 2;
    return line.compare(start, 3, "ERR") == 0;
}

// The file name of a caption ">>> name" or "<<< name".
std::string CaptionName(const std::string& caption) {
    // Four characters are the arrows and the blank; a caption with nothing after them gives an
    // empty name.
    return caption.size() > 4 ? caption.substr(4) : std::string();
}

std::int64_t FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
}

} // namespace

RunOutput::RunOutput(RunOutputTargets targets, std::function<std::string()> localFolder)
    : m_targets(targets), m_localFolder(std::move(localFolder)) {}

void RunOutput::SetPlan(const std::vector<PlanStep>& plan) {
    std::lock_guard lock(m_mutex);
    m_planned.clear();
    m_plannedBytes = 0;
    for (const PlanStep& step : plan) {
        if (step.kind != PlanStep::Upload && step.kind != PlanStep::Download)
            continue;
        m_planned.push_back({std::filesystem::path(step.path).filename().string(), step.bytes});
        // A negative size adds nothing to the total but stays in the entry, so FileEnded measures
        // that file on disk instead.
        m_plannedBytes += std::max<std::int64_t>(step.bytes, 0);
    }
    m_progress.filesPlanned = static_cast<int>(m_planned.size());
    m_progress.bytesPlanned = m_plannedBytes;
}

void RunOutput::AppendLine(const std::string& line) {
    std::lock_guard lock(m_mutex);
    std::ostream* target = m_targets.commandLog;
    if (!target && IsErrorLine(line)) {
        if (m_targets.holdErrors) {
            m_heldErrors.push_back(line);
            return;
        }
        target = &m_targets.errors;
    }
    if (!target)
        return;
    // The progress line has no newline of its own, so it must be erased before the text and drawn
    // again below it.
    Clear();
    *target << line << '\n' << std::flush;
    Draw();
}

void RunOutput::FlushHeldErrors() {
    std::lock_guard lock(m_mutex);
    for (const std::string& line : m_heldErrors)
        m_targets.errors << line << '\n';
    m_targets.errors << std::flush;
    m_heldErrors.clear();
}

void RunOutput::SetProgress(int percent) {
    std::lock_guard lock(m_mutex);
    if (percent == m_progress.percent)
        return;
    m_progress.percent = percent;
    Draw();
}

void RunOutput::SetRateText(const std::string& text) {
    std::lock_guard lock(m_mutex);
    // Nothing is drawn here; the new text appears with the next redraw.
    m_progress.rateText = text;
}

void RunOutput::SetCaption(const std::string& caption) {
    std::lock_guard lock(m_mutex);
    if (caption == m_progress.caption)
        return;
    // Must run before the caption and m_currentBytes are replaced, because FileEnded reads both
    // for the file that ends. An empty caption thus closes the last file without opening another.
    if (!m_progress.caption.empty())
        FileEnded();
    m_progress.caption = caption;
    m_progress.percent = 0;
    m_currentBytes = -1;
    // The run copies in the preview's order; a skipped file only moves the search on.
    const std::string name = CaptionName(caption);
    // With a, b, c planned and b skipped, the caption for c matches index 2 and the next search
    // starts at 3. A name not found leaves the position alone and the size at -1.
    for (std::size_t i = m_nextPlanned; !name.empty() && i < m_planned.size(); ++i)
        if (m_planned[i].name == name) {
            m_currentBytes = m_planned[i].bytes;
            m_nextPlanned = i + 1;
            break;
        }
    Draw();
}

void RunOutput::FileEnded() {
    ++m_progress.filesDone;
    const std::string folder = m_localFolder ? m_localFolder() : std::string();
    const std::string name = CaptionName(m_progress.caption);
    // A planned size of 0 counts as known; only -1 leads to measuring the local file, which gives
    // 0 if it is missing.
    m_progress.bytesDone += m_currentBytes >= 0 ? m_currentBytes : FileSize(folder + "/" + name);
}

std::int64_t RunOutput::CurrentFileBytes() const {
    return m_currentBytes > 0 ? m_currentBytes * m_progress.percent / 100 : 0;
}

void RunOutput::Draw() {
    if (!m_targets.progress)
        return;
    // Works on a copy, so the current file's partial bytes never enter m_progress and are not
    // counted again when the file ends.
    RunProgress shown = m_progress;
    shown.bytesDone += CurrentFileBytes();
    shown.inFlight = m_inFlight ? m_inFlight() : 0;
    shown.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    *m_targets.progress << "\r\033[K" << ProgressLine(shown, m_targets.progressWidth) << std::flush;
    m_shown = true;
}

void RunOutput::Clear() {
    if (!m_targets.progress || !m_shown)
        return;
    *m_targets.progress << "\r\033[K" << std::flush;
    m_shown = false;
}

// Call it once the run has ended, since a later caption or percentage draws the line again.
void RunOutput::EndProgress() {
    std::lock_guard lock(m_mutex);
    Clear();
}
