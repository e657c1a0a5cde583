/*
 * Probes for network support by opening an IPv4 datagram socket and closing it.
 */
#include "platform/socket_layer.h"

#include <sys/socket.h>
#include <unistd.h>

bool SocketLayerAvailable() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
