#pragma once

#include <string>
#include <vector>

// The files setup carries, in groups named after the folder they go to ("PROGRAMS" for
// Program, "GUIDE" for Program/guide, "MYSITE", "LOG", "CACHE", "ETC", and "DESKTOP" for the
// menu's type and icon files).
struct PayloadFile {
    std::string name;
    std::string bytes;
    // Programs are written executable.
    bool executable = false;
};

// The group's files sorted by name; false when the group cannot be listed.
bool ReadPayloadGroup(const std::string& group, std::vector<PayloadFile>& files);

// The sample site document of the MYSITE group: a download mirror of a host that needs filling
// in, which deletes nothing, into `localFolder`.
PayloadFile SampleSiteDocument(const std::string& localFolder);

// The file name a MYSITE payload name is written under: the sample documents get their
// display names; other names stay as they are. Names compare without regard to case.
std::string MySiteFileName(const std::string& payloadName);
