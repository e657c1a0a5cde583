#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Starts a server program for a test, killed with the test if that dies, and waits (at most
// five seconds) until it accepts connections on 127.0.0.1:`port`. `ownGroup` makes it the
// leader of a process group, for servers that fork a process per session. The pid, or -1 when
// it did not come up (it is then ended and reaped).
pid_t StartServerProcess(const std::vector<std::string>& argv, int port, bool ownGroup);

// How many of the logged commands have the verb of `verb` (case ignored).
int CountVerb(const std::vector<std::string>& commands, const std::string& verb);
