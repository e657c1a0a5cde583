#pragma once

// Why a run or a preview ended, for callers that report more than success or failure (the
// command line's exit status).
enum class SyncRunEnd {
    Done,
    // An operation or a check failed (the log says which).
    Failed,
    // The stop flag was set, or the worker was ended by force.
    Stopped,
    // Connecting or logging on failed (RunCause tells which).
    LogonFailed,
    // The local folder or the transfer log could not be used.
    LocalFileSystem,
};
