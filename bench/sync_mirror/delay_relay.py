#!/usr/bin/env python3
"""A TCP relay on loopback that delays every byte by DELAY_MS in each direction, for FTP:

delay_relay.py LISTEN_PORT SERVER_PORT DELAY_MS

Control connections to LISTEN_PORT go to SERVER_PORT on 127.0.0.1. The server's passive-mode
replies (227 and 229) are rewritten to a port of the relay's own that carries that one data
connection with the same delay, so data connections pay the delay too. A new connection also
waits DELAY_MS before the relay connects onwards, standing in for the handshake's trip.
Bandwidth is not limited; only latency is added.
"""

import asyncio
import re
import sys

PASV = re.compile(rb"^227 .*?\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)")
EPSV = re.compile(rb"^229 .*?\(\|\|\|(\d+)\|\)")


async def pump(reader, writer, delay, rewrite=None):
    """Copies reader to writer, each chunk sent DELAY seconds after it arrived, in order."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def send():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()
        writer.close()

    sender = asyncio.create_task(send())
    try:
        if rewrite:
            while line := await reader.readline():
                queue.put_nowait((loop.time() + delay, await rewrite(line)))
        else:
            while data := await reader.read(65536):
                queue.put_nowait((loop.time() + delay, data))
    except ConnectionError:
        pass
    queue.put_nowait((0, None))
    await sender


async def splice(reader, writer, port, delay, rewrite=None):
    await asyncio.sleep(delay)
    try:
        up_reader, up_writer = await asyncio.open_connection("127.0.0.1", port)
    except OSError:
        writer.close()
        return
    await asyncio.gather(pump(reader, up_writer, delay),
                         pump(up_reader, writer, delay, rewrite), return_exceptions=True)


async def data_relay(port, delay):
    """A listener for one data connection to the server's PORT; returns the relay's port."""
    server = None

    async def accept(reader, writer):
        server.close()
        await splice(reader, writer, port, delay)

    server = await asyncio.start_server(accept, "127.0.0.1", 0)
    return server.sockets[0].getsockname()[1]


def control_rewriter(delay):
    async def rewrite(line):
        if m := PASV.match(line):
            port = await data_relay(int(m[5]) * 256 + int(m[6]), delay)
            return b"227 Entering Passive Mode (127,0,0,1,%d,%d).\r\n" % (port // 256, port % 256)
        if m := EPSV.match(line):
            port = await data_relay(int(m[1]), delay)
            return b"229 Entering Extended Passive Mode (|||%d|)\r\n" % port
        return line
    return rewrite


async def main(listen_port, server_port, delay):
    async def accept(reader, writer):
        await splice(reader, writer, server_port, delay, control_rewriter(delay))

    server = await asyncio.start_server(accept, "127.0.0.1", listen_port)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]) / 1000))
