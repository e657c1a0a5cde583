#pragma once

#include <string>

// The FTP client library's date-fault switches that a library version asks for, and the notice
// to show the first time that version is seen. Versions are texts "%05d.%05d.%05d.%05d", so
// they compare as strings in the order of their numbers.
struct LibraryVersionCheck {
    std::string notice; // empty: nothing to show
    bool dateFault1 = false;
    bool dateFault2 = false;
};

// `previous` is the version stored at the last start. An empty `current` (the platform reports
// no version, as here with libcurl) sets nothing.
LibraryVersionCheck CheckLibraryVersion(const std::string& current, const std::string& previous);
