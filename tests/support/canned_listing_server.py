"""A loopback FTP server whose folder listings are canned text, to show the client listing forms
that pyftpdlib never sends (links as other servers list them, unreadable lines, huge replies).

Serves --root like any pyftpdlib server (transfers, deletions and renames act on real files), but
the LIST or MLSD of a folder with a canned listing answers with that listing's bytes as they
stand. A canned listing is the file --canned/<hex of the folder's FTP path>; the test may write
it at any time. A file whose first line is "#repeat N" sends its second line N times.
Prints "PORT <n>" once it listens on 127.0.0.1, and logs every command (PASS masked).
"""

import argparse
import binascii
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def parse_args():
    parser = argparse.ArgumentParser()
    for name in ("--root", "--user", "--password", "--command-log", "--canned"):
        parser.add_argument(name, required=True)
    parser.add_argument("--no-mlsd", action="store_true", help="offer no MLSD/MLST")
    return parser.parse_args()


def repeated(line, count):
    chunk = line * max(1, 65536 // max(1, len(line)))
    per_chunk = len(chunk) // len(line)
    sent = 0
    while sent < count:
        take = min(per_chunk, count - sent)
        yield chunk[: take * len(line)]
        sent += take


class Producer:
    """What push_dtp_data expects of a producer: more() until it returns b""."""

    def __init__(self, chunks):
        self.chunks = iter(chunks)

    def more(self):
        return next(self.chunks, b"")


def make_handler(args):
    log = open(args.command_log, "a", encoding="utf-8", buffering=1)

    class CannedHandler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            return super().pre_process_command(line, cmd, arg)

        def canned(self, path):
            name = binascii.hexlify(self.fs.fs2ftp(path).encode("utf-8")).decode("ascii")
            try:
                with open(os.path.join(args.canned, name), "rb") as f:
                    data = f.read()
            except OSError:
                return None
            if data.startswith(b"#repeat "):
                head, _, line = data.partition(b"\n")
                return Producer(repeated(line, int(head.split()[1])))
            return Producer([data])

        def answer(self, path, cmd, real):
            producer = self.canned(path) if self.fs.isdir(path) else None
            if producer is None:
                return real(path)
            self.push_dtp_data(producer, isproducer=True, cmd=cmd)
            return path

        def ftp_LIST(self, path):
            return self.answer(path, "LIST", super().ftp_LIST)

        def ftp_MLSD(self, path):
            return self.answer(path, "MLSD", super().ftp_MLSD)

    if args.no_mlsd:
        CannedHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items()
                                    if k not in ("MLSD", "MLST")}
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    CannedHandler.authorizer = authorizer
    CannedHandler.banner = "canned listing test server ready."
    CannedHandler.auth_failed_timeout = 0
    return CannedHandler


def main():
    args = parse_args()
    import logging
    logging.basicConfig(level=logging.CRITICAL)
    server = FTPServer(("127.0.0.1", 0), make_handler(args))
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
