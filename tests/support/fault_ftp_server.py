"""The test FTP server with faults injected: ftp_server.py's options plus --fault SPEC.

SPEC (each fault may be given once or more, with "*K" at the end to act on the first K
occurrences only):
  cut:VERB:N:CODE   STOR, RETR, LIST or MLSD: after N bytes of data the data connection closes
                    and the reply is CODE (226 claims the transfer ended well); CODE 0 closes
                    the control connection as well
  stall:VERB:N:S    after N bytes of data the whole server stops for S seconds (time-outs)
  throttle:STOR:B   uploads arrive at about B bytes a second (the whole server waits)
  reply:VERB:CODE[:TEXT]  VERB is answered CODE (and TEXT) and not carried out; 421 also closes
                    the connection (USER as well, otherwise only commands after the logon)
  refuse:rename-over  RNTO onto an existing file is answered 553
  refuse:rename     RNFR is answered 502
  no:VERB           VERB (SIZE, MLST) is unknown and missing from FEAT
"""

import sys
import time

from pyftpdlib.filesystems import AbstractedFS

import ftp_server


class Fault:
    def __init__(self, spec):
        spec, _, times = spec.partition("*")
        self.parts = spec.split(":")
        self.kind = self.parts[0]
        self.verb = self.parts[1].upper() if len(self.parts) > 1 else ""
        self.left = int(times) if times else -1

    def number(self, index):
        return int(self.parts[index])

    def take(self):
        if self.left == 0:
            return False
        self.left -= 1
        return True


def find(faults, kind, verb):
    for fault in faults:
        if fault.kind == kind and fault.verb == verb and fault.left != 0:
            return fault
    return None


def break_data(handler, fault):
    """Ends the data connection of the transfer in progress as the fault says."""
    if fault.kind == "stall":
        time.sleep(fault.number(3))
        return
    code = fault.number(3)
    if code == 0:
        handler.close()
        return
    channel = handler.data_channel
    if channel is None:
        return
    channel.transfer_finished = code == 226
    channel._resp = ("%d Fault injected." % code, lambda *a: None)
    channel.close()


class CutFile:
    """A host file being stored that takes N bytes and then breaks the transfer."""

    def __init__(self, real, handler, fault):
        self.real, self.handler, self.fault = real, handler, fault
        self.left = fault.number(2) if fault.kind != "throttle" else 0
        self.broken = False

    def write(self, chunk):
        if self.fault.kind == "throttle":
            time.sleep(len(chunk) / self.fault.number(2))
            return self.real.write(chunk)
        if self.broken:
            return len(chunk)
        taken = chunk[:self.left]
        self.real.write(taken)
        self.left -= len(taken)
        if self.left <= 0:
            self.broken = True
            self.handler.ioloop.call_later(0, lambda: break_data(self.handler, self.fault))
        return len(chunk)

    def __getattr__(self, name):
        return getattr(self.real, name)


class CutProducer:
    """Sends the first N bytes of what a producer or a block of data holds, then breaks."""

    def __init__(self, data, isproducer, handler, fault):
        if isproducer:
            chunks = []
            while True:
                chunk = data.more()
                if not chunk:
                    break
                chunks.append(bytes(chunk))
            data = b"".join(chunks)
        self.data = data[:fault.number(2)]
        self.handler, self.fault = handler, fault
        self.sent = False

    def more(self):
        if not self.sent:
            self.sent = True
            if self.data:
                return self.data
        if self.fault.kind == "cut" and self.fault.number(3) == 226:
            return b""
        break_data(self.handler, self.fault)
        return b""


def make_fault_handler(base, faults):
    class FaultFS(base.abstracted_fs):
        def open(self, filename, mode):
            real = super().open(filename, mode)
            if "w" not in mode and "a" not in mode:
                return real
            fault = next((find(faults, kind, "STOR") for kind in ("cut", "stall", "throttle")
                          if find(faults, kind, "STOR")), None)
            if fault is None or not fault.take():
                return real
            return CutFile(real, self.cmd_channel, fault)

    class FaultHandler(base):
        abstracted_fs = FaultFS
        # sendfile() would send the whole file past a CutProducer (and fail on it with "426
        # Internal error"): the faults of a RETR need the data to go through the producer.
        use_sendfile = False

        def process_command(self, cmd, *args, **kwargs):
            # USER too: a server that turns logons away for a while.
            fault = find(faults, "reply", cmd) if self.authenticated or cmd == "USER" else None
            if fault is not None and fault.take():
                code = fault.number(2)
                text = fault.parts[3] if len(fault.parts) > 3 else "Fault injected."
                self.respond("%d %s" % (code, text))
                if code == 421:
                    self.close_when_done()
                return
            return super().process_command(cmd, *args, **kwargs)

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            fault = find(faults, "cut", cmd) or find(faults, "stall", cmd)
            if cmd != "STOR" and fault is not None and fault.take():
                data, isproducer = CutProducer(data, isproducer, self, fault), True
            return super().push_dtp_data(data, isproducer, file, cmd)

        def ftp_RNFR(self, path):
            if any(f.kind == "refuse" and f.verb == "RENAME" for f in faults):
                self.respond("502 Renaming is not allowed here.")
                return None
            return super().ftp_RNFR(path)

        def ftp_RNTO(self, path):
            refused = any(f.kind == "refuse" and f.verb == "RENAME-OVER" for f in faults)
            if refused and self.fs.lexists(path):
                self._rnfr = None
                self.respond("553 Will not rename over an existing file.")
                return None
            return super().ftp_RNTO(path)

    missing = {f.verb for f in faults if f.kind == "no"}
    FaultHandler.proto_cmds = {k: v for k, v in base.proto_cmds.items() if k not in missing}
    return FaultHandler


def main():
    parser = ftp_server.argument_parser()
    parser.add_argument("--fault", action="append", default=[])
    args = parser.parse_args()
    faults = [Fault(spec) for spec in args.fault]
    ftp_server.serve(make_fault_handler(ftp_server.make_handler(args), faults), args.max_cons_per_ip)


if __name__ == "__main__":
    sys.exit(main())
