#pragma once

// Whether this process can make a network socket: without one no FTP is possible.
bool SocketLayerAvailable();
