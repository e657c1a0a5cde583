#pragma once

#include <string>

// True when the user's ~/.netrc has an entry for `host`, or a default entry, so that libcurl
// can find the login there.
bool NetrcHasEntry(const std::string& host);

// The same for the netrc file's text.
bool NetrcTextHasEntry(const std::string& text, const std::string& host);
