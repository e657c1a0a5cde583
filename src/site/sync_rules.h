#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Everything the comparison and the operations of a run read about the site: a snapshot taken
// when the run starts.
struct SyncRules {
    bool caseConversion = false;
    std::int32_t targetCase = 0; // 0 lower, 1 upper
    std::string caseExemptTypes;
    std::int32_t changeDetection = 0; // 0 times, 1 archive attribute
    // The comparison looks at the local archive attribute: change detection by it, or the black
    // hole. Reading it costs the walk a call per file.
    bool readsArchive = true;
    bool noCopyToHost = false, noCopyToLocal = false;
    bool noDeleteFiles = false, noDeleteDirs = false, noTimeAdjust = false;
    std::int32_t timeDifference = 0; // host clock minus PC clock, seconds
    std::int32_t timeTolerance = 1;  // minutes
    std::string asciiTypes;          // sent in ASCII mode; their sizes differ between sides
    bool ignoreTransferErrors = false;
    bool includeDoubleByteNames = false;
    std::string exclusionFileName;
    std::string excludedNames;
    // Wildcard patterns of names kept out of this run only, matched ignoring letter case.
    std::vector<std::string> excludePatterns;
    bool fullTraversal = false;
    bool delHostFirst = false;
    // Type keys whose host permissions are set after each upload, and the number sent.
    std::string permissionTypes;
    std::int32_t permissionNumber = 755;
    // Bytes; each counted entry is rounded up to a multiple of it.
    std::int32_t clusterSize = 512;
    // The joint-work check at the start and the end of a run.
    bool lockCheck = false;
    std::string lockFileName;
};
