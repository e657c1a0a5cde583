/*
 * Turns the outcome of one site into text: JSON lines for programs, or a plan, a failure reason
 * and a summary for people. ReportSite writes the planned steps first, then any refusal or failure
 * on the error stream, then the closing line. The line builders return finished lines and write
 * nothing themselves, so the streams are touched only in the two Report functions. Text from
 * outside passes through JsonQuote in JSON and EscapeControls in plain lines.
 */
#include "cli/run_report.h"

#include "cli/json_writer.h"
#include "platform/text_utils.h"

#include <cstdio>
#include <ostream>

// A value without a case of its own leaves the switch and reads "failed".
const char* StatusText(ExitStatus status) {
    switch (status) {
    case kExitDone:
        return "done";
    case kExitSomeFailed:
        return "some operations failed";
    case kExitUsage:
        return "bad command line";
    case kExitConnection:
        return "connecting or logging on failed";
    case kExitStopped:
        return "stopped";
    case kExitLocalFileSystem:
        return "local file system error";
    case kExitSiteBusy:
        return "another run holds the site";
    case kExitLogonRefused:
        return "the server refused the logon";
    }
    return "failed";
}

namespace {

// Files and folders of both sides in one number: 2 local files and 1 host folder give 3.
int Deleted(const SyncCounters& c) {
    return c.localFilesDeleted + c.localDirsDeleted + c.hostFilesDeleted + c.hostDirsDeleted;
}

// One decimal place, so 12.34 becomes "12.3"; snprintf cuts at the buffer's end rather than
// overrunning it.
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

std::string PlanJson(const std::string& document, const PlanStep& step) {
    std::string line =
        "{\"site\":" + JsonQuote(document) + ",\"action\":" + JsonQuote(step.ActionName());
    // A note keeps its text in `path` and touches no file, so its line ends here without side,
    // path, target or bytes.
    if (step.kind == PlanStep::Note)
        return line + ",\"text\":" + JsonQuote(step.path) + "}\n";
    line += ",\"side\":" + JsonQuote(step.onHost ? "host" : "local") +
            ",\"path\":" + JsonQuote(step.path);
    if (!step.target.empty())
        line += ",\"target\":" + JsonQuote(step.target);
    // A negative size leaves the key out, while an empty file still gets "bytes":0.
    if (step.bytes >= 0)
        line += ",\"bytes\":" + std::to_string(step.bytes);
    return line + "}\n";
}

std::string ResultJson(const std::string& document, const SiteRunResult& r, bool dryRun) {
    std::string line = "{\"site\":" + JsonQuote(document) +
                       ",\"status\":" + std::to_string(r.status) +
                       ",\"result\":" + JsonQuote(StatusText(r.status)) +
                       ",\"dryRun\":" + (dryRun ? "true" : "false");
    // The default of -1 means that nothing was refused, so the key appears only after a refusal.
    if (r.refusedDeletions >= 0)
        line += ",\"refusedDeletions\":" + std::to_string(r.refusedDeletions);
    const SyncCounters& c = r.counters;
    return line + ",\"uploaded\":" + std::to_string(c.filesToHost) +
           ",\"downloaded\":" + std::to_string(c.filesToLocal) +
           ",\"deleted\":" + std::to_string(Deleted(c)) +
           ",\"foldersCreated\":" + std::to_string(c.hostDirsCreated + c.localDirsCreated) +
           ",\"renamed\":" + std::to_string(c.renames) + ",\"bytes\":" + std::to_string(r.bytes) +
           ",\"seconds\":" + Seconds(r.seconds) + "}\n";
}

std::string Summary(const std::string& document, const SiteRunResult& r) {
    const SyncCounters& c = r.counters;
    return EscapeControls(document) + ": " + std::to_string(c.filesToHost) + " up, " +
           std::to_string(c.filesToLocal) + " down, " + std::to_string(Deleted(c)) + " deleted, " +
           std::to_string(r.bytes) + " bytes, " + Seconds(r.seconds) + " s\n";
}

} // namespace

void ReportSite(const std::string& document, const SiteRunResult& result, const RunOptions& options,
                TerminalStreams& streams) {
    // The plan may also be filled by a preview made for --max-delete or the progress totals; it is
    // printed only for a dry run.
    for (const PlanStep& step : result.plan)
        if (options.json && options.dryRun)
            streams.out << PlanJson(document, step);
        else if (options.dryRun)
            streams.out << "plan: " << EscapeControls(step.Text()) << '\n';
    // Tested before the status, because a refused run also carries a failure status and its
    // general text would hide the reason. RunSite sets refusedDeletions only when maxDelete has a
    // value, which makes the dereference below valid.
    if (result.refusedDeletions >= 0)
        streams.err << "veltrane-sync: " << EscapeControls(document) << ": the run would delete "
                    << result.refusedDeletions << " files or folders, more than --max-delete "
                    << *options.maxDelete << "; nothing was changed\n";
    else if (result.status != kExitDone)
        streams.err << "veltrane-sync: " << EscapeControls(document) << ": "
                    << StatusText(result.status) << '\n';
    // The JSON line is written even with -q, which silences only the summary for people.
    if (options.json)
        streams.out << ResultJson(document, result, options.dryRun);
    else if (!options.quiet && !options.dryRun)
        streams.out << Summary(document, result);
    // A program reading through a pipe gets the lines of this site now, not when later sites have
    // run.
    streams.out << std::flush;
}

// Without --json this writes nothing.
void ReportUnopened(const std::string& document, ExitStatus status, const RunOptions& options,
                    TerminalStreams& streams) {
    if (options.json)
        streams.out << "{\"site\":" << JsonQuote(document) << ",\"status\":" << status
                    << ",\"result\":" << JsonQuote(StatusText(status)) << "}\n"
                    << std::flush;
}
