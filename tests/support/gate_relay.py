"""Relays TCP connections on 127.0.0.1 to a server, as a host slow to take more logons: the first
AT_ONCE connections go through at once (a readiness check of the port counts), each later one
waits, unanswered, until a file matching GLOB exists.

gate_relay.py PORT TARGET_PORT AT_ONCE GLOB
"""

import glob
import socket
import sys
import threading
import time


def pump(source, sink):
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass
    for end in (source, sink):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def relay(client, target_port, waits, pattern):
    while waits and not glob.glob(pattern):
        time.sleep(0.02)
    server = socket.create_connection(("127.0.0.1", target_port))
    back = threading.Thread(target=pump, args=(server, client), daemon=True)
    back.start()
    pump(client, server)
    back.join()
    client.close()
    server.close()


def main():
    port, target_port, at_once = map(int, sys.argv[1:4])
    pattern = sys.argv[4]
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    for accepted in range(sys.maxsize):
        client, _ = listener.accept()
        waits = accepted >= at_once
        threading.Thread(target=relay, args=(client, target_port, waits, pattern), daemon=True).start()


if __name__ == "__main__":
    main()
