#pragma once

#include <cstdint>

// The counts of one run, in the order the views show them.
struct SyncCounters {
    std::int32_t filesProcessed = 0, dirsProcessed = 0, filesToLocal = 0, filesToHost = 0,
                 localFilesDeleted = 0, localDirsDeleted = 0, hostFilesDeleted = 0,
                 hostDirsDeleted = 0, renames = 0, localDirsCreated = 0, hostDirsCreated = 0;
    // Bytes: every counted entry rounded up to whole clusters, in 32-bit arithmetic.
    std::uint32_t usedVolume = 0;
    // The sizes of the files copied, each once it has landed whole.
    std::int64_t bytesCopied = 0;
};
