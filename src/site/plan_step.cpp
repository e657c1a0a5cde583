/*
 * Puts a planned step into words; the side it changes decides how a deletion is described.
 */
#include "site/plan_step.h"

const char* PlanStep::ActionName() const {
    static const char* const kNames[] = {"upload",           "download", "chmod",  "delete",
                                         "delete directory", "mkdir",    "rename", "note"};
    return kNames[kind];
}

std::string PlanStep::Text() const {
    switch (kind) {
    case Upload:
    case Download:
    case Rename:
        return std::string(ActionName()) + " " + path + " -> " + target;
    case Chmod:
        // The permission number goes first, as in the shell command: "chmod 644 /www/a.htm".
        return "chmod " + target + " " + path;
    case DeleteFile:
        return "delete " + path + (onHost ? "" : " (to the trash)");
    // The wording warns that a host folder goes with its contents, while local files go to the
    // trash.
    case DeleteDir:
        return "delete directory " + path +
               (onHost ? " (with all it holds)" : " (its files to the trash)");
    case MakeDir:
    case RemoveLeftover:
        return std::string(ActionName()) + " " + path;
    // A note has no action in front; its text is in `path`.
    case Note:
        break;
    }
    return path;
}
