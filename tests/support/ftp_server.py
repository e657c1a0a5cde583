"""A loopback FTP server for the tests: pyftpdlib with a few ways to misbehave.

Prints "PORT <n>" once it listens on 127.0.0.1 (port chosen by the system), then serves until
it is killed. Every command it receives is appended to the command log (PASS masked).
"""

import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer
from pyftpdlib.handlers import DTPHandler
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.handlers import asynchat  # the module pyftpdlib itself uses
from pyftpdlib.servers import FTPServer


SWITCHES = [
    ("--no-mlsd", "offer no MLSD/MLST, so clients must use LIST"),
    ("--drop-listings", "close the data connection of every listing, answer 426"),
    ("--cp932", "speak code page 932 on the wire and offer no UTF8"),
    ("--refuse-list-options", 'answer "LIST -a" (any option) with 501'),
    ("--hide-dot-files", "a LIST without -a leaves out names beginning with a dot"),
    ("--empty-list-550", 'answer the LIST of an empty folder with "550 No files found."'),
    ("--mlsd-550", 'answer the MLSD of an empty folder with "550 No files found." and of a missing'
                   ' one with "550 No such file or directory." (proftpd\'s way)'),
    ("--logon-421", 'answer USER with "421 Too many connections" and close'),
    ("--stor-452", 'take all the data of every upload, then answer "452 Insufficient storage"'),
]


def argument_parser():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--command-log", required=True)
    parser.add_argument("--close-after", type=int, default=0,
                        help="close the control connection instead of answering command N+1")
    parser.add_argument("--close-on", default="",
                        help="close the control connection when this command arrives after login")
    parser.add_argument("--close-after-reply", default="",
                        help="close the control connection once, 50 ms after answering this command")
    parser.add_argument("--hang-on", default="",
                        help="never answer this command after login (for time-outs)")
    for name, text in SWITCHES:
        parser.add_argument(name, action="store_true", help=text)
    parser.add_argument("--max-cons-per-ip", type=int, default=0,
                        help="greet connections past this many from one address with 421")
    parser.add_argument("--passive-ports", default="",
                        help="FIRST-LAST; default: any free port")
    return parser


class Cp932FS(AbstractedFS):
    """Listings in code page 932, as an old Japanese server sends them."""

    def format_list(self, basedir, listing, ignore_err=True):
        for line in super().format_list(basedir, listing, ignore_err):
            yield line.decode("utf8").encode("cp932")

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        for line in super().format_mlsx(basedir, listing, perms, facts, ignore_err):
            yield line.decode("utf8").encode("cp932")


def make_cp932(handler):
    class Cp932Handler(handler):
        abstracted_fs = Cp932FS

        def decode(self, data):
            return data.decode("cp932", self.unicode_errors)

        def push(self, text):
            asynchat.async_chat.push(self, text.replace(" UTF8\r\n", "").encode("cp932"))

    return Cp932Handler


class Stor452DTPHandler(DTPHandler):
    """An upload whose data all arrived is refused at its end, as a full disk does."""

    def close(self):
        if self.receive and self._resp and self._resp[0].startswith("226"):
            self._resp = ("452 Insufficient storage space on the server.", self._resp[1])
        super().close()


def make_handler(args):
    log = open(args.command_log, "a", encoding="utf-8", buffering=1)

    class TestHandler(FTPHandler):
        commands_seen = 0
        list_all = False

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ****" if cmd == "PASS" else line
            log.write(shown + "\n")
            self.commands_seen += 1
            if args.close_after and self.commands_seen > args.close_after:
                self.close()
                return
            if args.close_on and self.authenticated and cmd == args.close_on.upper():
                self.close()
                return
            if args.hang_on and self.authenticated and cmd == args.hang_on.upper():
                return
            if args.logon_421 and cmd == "USER":
                self.respond("421 Too many connections from this IP.")
                self.close_when_done()
                return
            if args.close_after_reply and cmd == args.close_after_reply.upper():
                args.close_after_reply = ""
                super().pre_process_command(line, cmd, arg)
                # Later, so that the client's request has ended: the connection dies idle.
                self.ioloop.call_later(0.05, self.close)
                return
            if cmd == "LIST":
                self.list_all = arg.startswith("-") and "a" in arg
                if args.refuse_list_options and arg.startswith("-"):
                    self.respond("501 Invalid LIST option.")
                    return
            return super().pre_process_command(line, cmd, arg)

        def ftp_LIST(self, path):
            if not (args.hide_dot_files or args.empty_list_550) or not self.fs.isdir(path):
                return super().ftp_LIST(path)
            listing = sorted(self.fs.listdir(path))
            if args.hide_dot_files and not self.list_all:
                listing = [name for name in listing if not name.startswith(".")]
            if args.empty_list_550 and not listing:
                self.respond("550 No files found.")
                return None
            producer = BufferedIteratorProducer(self.fs.format_list(path, listing))
            self.push_dtp_data(producer, isproducer=True, cmd="LIST")
            return path

        def ftp_MLSD(self, path):
            if args.mlsd_550 and not self.fs.isdir(path):
                self.respond("550 No such file or directory.")
                return None
            if args.mlsd_550 and not self.fs.listdir(path):
                self.respond("550 No files found.")
                return None
            return super().ftp_MLSD(path)

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if args.drop_listings and cmd in ("LIST", "MLSD", "NLST"):
                self._shutdown_connecting_dtp()
                if self.data_channel is not None:
                    self.data_channel.close()
                    self.data_channel = None
                self.respond("426 Connection closed; transfer aborted.")
                return
            return super().push_dtp_data(data, isproducer, file, cmd)

    if args.no_mlsd:
        TestHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items()
                                  if k not in ("MLSD", "MLST")}
    if args.stor_452:
        TestHandler.dtp_handler = Stor452DTPHandler
    if args.passive_ports:
        first, last = (int(p) for p in args.passive_ports.split("-"))
        TestHandler.passive_ports = range(first, last + 1)
    if args.cp932:
        TestHandler = make_cp932(TestHandler)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    TestHandler.authorizer = authorizer
    TestHandler.banner = "pyftpdlib test server ready."
    TestHandler.auth_failed_timeout = 0
    return TestHandler


def serve(handler, max_cons_per_ip=0):
    import logging
    logging.basicConfig(level=logging.CRITICAL)
    server = FTPServer(("127.0.0.1", 0), handler)
    server.max_cons_per_ip = max_cons_per_ip
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


def main():
    args = argument_parser().parse_args()
    serve(make_handler(args), args.max_cons_per_ip)


if __name__ == "__main__":
    sys.exit(main())
