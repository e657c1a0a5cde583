#pragma once

#include "ftp/site_connection.h"

#include <cstdint>
#include <string>

// The mirror's folders and the rules of its transfers, with the defaults of a new site.
struct MirrorSettings {
    // Local root of the mirror; the cache file lives in it.
    std::string localFolder;
    // Host root, absolute or relative to the login folder; empty is the login folder.
    std::string hostFolder;
    // 0 the local PC (upload mirror), 1 the host (download mirror), 2 black hole (upload only).
    std::int32_t referenceSide = 0;
    // 0 lower case, 1 upper case.
    std::int32_t targetCase = 0;
    // Convert names to the target case on transfer; also matches names ignoring case.
    std::int32_t caseConversion = 0;
    // Type keys whose names are never case-converted.
    std::string caseExemptTypes = ".class";
    // 0 by modification times, 1 by the local file's archive attribute.
    std::int32_t changeDetection = 0;
    // Carried through reading, writing and the wizard; nothing acts on them.
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    std::int32_t reserved3 = 0;
    std::int32_t reserved4 = 0;
    std::int32_t noCopyToHost = 0;
    std::int32_t noCopyToLocal = 0;
    std::int32_t noDeleteFiles = 0;
    std::int32_t noDeleteDirs = 0;
    // No adjusting of local file times after a transfer.
    std::int32_t noTimeAdjust = 0;
    // The probe file's name, or a signed number of hours such as "-9.0"; empty: no difference.
    std::string timeDifference = "veltrtdf.htm";
    // Minutes below which two modification times count as equal.
    std::int32_t timeTolerance = 1;
    // Bytes; each host file counts as its size rounded up to a multiple of it.
    std::int32_t clusterSize = 512;
    std::int32_t lockCheck = 0;
    std::string lockFileName = "Veltrane.TransLock";
    // Carried through; nothing acts on it.
    std::int32_t jointWorkPort = 1024;
    // Type keys transferred in ASCII mode; every other file goes in binary mode.
    std::string asciiTypes = ".cgi;.pl;.log";
    std::string exclusionFileName = "Veltrane.exclude.txt";
    // Type keys and whole names that are never transferred or deleted.
    std::string excludedNames = ".bak;.tmp;.cache;bin;cgi-bin;log;wswork";
    // Type keys whose host permissions are set after each upload, and the number sent.
    std::string permissionTypes = ".cgi;.pl";
    std::int32_t permissionNumber = 755;
    // Also set the PC clock from the host's clock after measuring the difference.
    std::int32_t setPcClock = 0;
    // A failed copy does not end the transfer.
    std::int32_t ignoreTransferErrors = 0;
    // Do not skip names that fail the plain-name test.
    std::int32_t includeDoubleByteNames = 0;

    bool operator==(const MirrorSettings&) const = default;
};

// Every setting of a site document beside the document's own fields; a default record is a new
// site. The site object keeps each part in the layer that acts on it.
struct SiteRecord {
    SiteConnection connection;
    // Keep host listings in the cache file and serve repeated listings from it.
    std::int32_t cacheHostListings = 1;
    MirrorSettings mirror;

    bool operator==(const SiteRecord&) const = default;
};
