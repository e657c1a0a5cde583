#pragma once

#include <string>

class VirtualFTPSite;

// The joint-work check at the start and the end of a run. When the site's local root holds an
// entry named `lockFileName`, the host folder of the run must hold a file of that name too: it
// is downloaded (and discarded) to prove it. Without the local entry the host is not asked.
// Both are 1 when `lockCheck` is off.

// Remembers the cache layer's current host folder in `hostBaseFolder` first; 0 when it cannot
// be read or the host file cannot be downloaded.
int CheckLockAtStart(VirtualFTPSite& site, bool lockCheck, const std::string& lockFileName,
                     const std::string& localRoot, std::string& hostBaseFolder);
// Changes back to `hostBaseFolder` (not forced) first; 0 when that or the download fails.
int CheckLockAtEnd(VirtualFTPSite& site, bool lockCheck, const std::string& lockFileName,
                   const std::string& localRoot, const std::string& hostBaseFolder);
