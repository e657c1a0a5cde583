#pragma once

#include <cstdint>
#include <string>
#include <utility>

// One change a preview found the run would make.
struct PlanStep {
    enum Kind {
        Upload,
        Download,
        Chmod,
        DeleteFile,
        DeleteDir,
        MakeDir,
        Rename,
        // A temporary file that a killed run left behind.
        RemoveLeftover,
        Note
    };
    PlanStep() = default;
    PlanStep(Kind kind, bool onHost, std::string path, std::string target = {},
             std::int64_t bytes = -1)
        : kind(kind), onHost(onHost), path(std::move(path)), target(std::move(target)),
          bytes(bytes) {}

    Kind kind = Note;
    // The side the step changes.
    bool onHost = true;
    // The changed path; for a copy its source; for a note the note's text.
    std::string path;
    // Where a copy or a rename goes; for chmod the permission number.
    std::string target;
    // The size of a copied file; -1 for the other steps.
    std::int64_t bytes = -1;

    // The step as a line for people: "upload /site/a.htm -> /www/a.htm".
    std::string Text() const;
    // The step's name for scripts: "upload", "delete", "mkdir", ...
    const char* ActionName() const;
};
