#pragma once

// A TCP port on 127.0.0.1 that is free now (0 when none could be had), for servers that take
// their port on the command line.
int FreeLoopbackPort();
// Whether something accepts connections on 127.0.0.1:`port`.
bool LoopbackAccepts(int port);
