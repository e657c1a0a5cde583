#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFileEntry;
class CFileEntryList;

// Everything the comparison reads about a site for one run.
struct SyncRules {
    bool caseConversion = false;
    std::int32_t targetCase = 0; // 0 lower, 1 upper
    std::string caseExemptTypes;
    std::int32_t changeDetection = 0; // 0 times, 1 archive attribute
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

// What the comparison does to the two sides: moving between folders, listing them and the
// element operations. The run does them; a preview records them instead. Names are relative to
// the current folders; each operation returns false on failure (after logging why).
class SyncActions {
  public:
    virtual ~SyncActions() = default;

    virtual std::string LocalFolder() const = 0;
    virtual std::string HostFolder() const = 0;
    virtual bool ChangeLocalDir(const std::string& name) = 0;
    virtual bool ChangeHostDir(const std::string& name, bool force) = 0;
    // The folder's entries without "." and ".." and hidden names, sorted, with the entries that
    // must be left alone on both sides marked (local links to folders or out of the local root,
    // host links). The host list keeps its count of unreadable lines. The list's case rule is
    // the caller's.
    virtual bool ListLocal(CFileEntryList& list) = 0;
    virtual bool ListHost(CFileEntryList& list) = 0;

    virtual bool Upload(const CFileEntry& local) = 0;
    virtual bool Download(const CFileEntry& host) = 0;
    virtual bool DeleteHostFile(const CFileEntry& host) = 0;
    virtual bool DeleteHostDir(const CFileEntry& host) = 0;
    virtual bool DeleteLocalFile(const CFileEntry& local) = 0;
    virtual bool DeleteLocalDir(const CFileEntry& local) = 0;
    virtual bool MakeHostDir(const std::string& name) = 0;
    virtual bool MakeLocalDir(const std::string& name) = 0;
    virtual bool RenameLocal(const std::string& name, const std::string& newName) = 0;
    virtual bool RenameHost(const std::string& name, const std::string& newName) = 0;
    // Whether another file than `name` already has the name `newName` on that side (a case
    // rename must not replace it). True when the side cannot tell.
    virtual bool NameTaken(const std::string& name, const std::string& newName, bool hostSide) = 0;

    // A line of the FTP command log.
    virtual void Log(const std::string& line) = 0;

    // Counts an entry into the used volume and the processed files or directories.
    virtual void CountEntry(const CFileEntry& entry) = 0;
    virtual void CountHostDirCreated() = 0;
};
