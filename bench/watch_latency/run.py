#!/usr/bin/env python3
"""Delay from a saved file to its complete copy on the host, median over 50 edits, with
veltrane-sync --watch against a loopback pyftpdlib server, beside the same edits published by a
peer's way of doing it: lftp "mirror -R --only-newer" started as soon as the file is saved (an
inotify hook with no settle time), which lists every folder of the site each time.

    bench/watch_latency/run.py [BUILD_DIR] [--edits N] [--settle SECONDS]

The site is the mirror benchmark's (2,000 files in 200 folders); each edit rewrites one random
page with new bytes (sometimes of the same size) and waits until the host holds exactly them.
"""

import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "bench", "sync_mirror"))
import make_site  # noqa: E402

USER, PASSWORD = "bench", "bench-pass"


def start_server(work, name):
    root = os.path.join(work, name + "-root")
    os.makedirs(root)
    out = open(os.path.join(work, name + ".out"), "w+")
    server = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(REPO, "tests", "support", "ftp_server.py"), "--root", root,
         "--user", USER, "--password", PASSWORD, "--command-log", os.path.join(work, name + ".commands")],
        stdout=out, stderr=subprocess.STDOUT)
    for _ in range(200):
        out.seek(0)
        for line in out.read().splitlines():
            if line.startswith("PORT "):
                return server, root, int(line.split()[1])
        time.sleep(0.05)
    raise SystemExit("the server did not start")


def wait_for(path, data, limit=60.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            with open(path, "rb") as held:
                if held.read() == data:
                    return True
        except OSError:
            pass
        time.sleep(0.002)
    return False


def edits(site, count, seed):
    rng = random.Random(seed)
    pages = sorted(os.path.relpath(os.path.join(d, f), site)
                   for d, _, files in os.walk(site) for f in files)
    for i in range(count):
        page = rng.choice(pages)
        size = os.path.getsize(os.path.join(site, page))
        # Every third edit keeps the size: only the watch's own knowledge of the save sends it
        # within the time tolerance of its last upload.
        yield page, rng.randbytes(size if i % 3 == 0 else rng.randint(1024, 65536))


def save(path, data):
    with open(path, "wb") as out:
        out.write(data)


def measure(site, root, count, seed, publish=None):
    delays = []
    for page, data in edits(site, count, seed):
        start = time.monotonic()
        save(os.path.join(site, page), data)
        if publish:
            publish()
        if not wait_for(os.path.join(root, page), data):
            raise SystemExit("never arrived: " + page)
        delays.append(time.monotonic() - start)
    return delays


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(REPO, "build"))
    parser.add_argument("--edits", type=int, default=50)
    parser.add_argument("--settle", default="1")
    args = parser.parse_args()
    sync = os.path.join(os.path.abspath(args.build), "Program", "veltrane-sync")
    if not os.access(sync, os.X_OK):
        raise SystemExit("build veltrane-sync first: " + sync)
    if not shutil.which("lftp"):
        raise SystemExit("lftp is needed for the comparison (apt-get install lftp)")

    work = tempfile.mkdtemp()
    servers = []
    try:
        site = os.path.join(work, "site")
        make_site.make_tree(site)
        server, root, port = start_server(work, "veltrane")
        servers.append(server)
        peer_server, peer_root, peer_port = start_server(work, "lftp")
        servers.append(peer_server)
        document = os.path.join(work, "site.vlt")
        make_site.make_document(document, site, port, USER)
        with open(os.path.join(work, "settings.conf"), "w") as settings:
            settings.write("[SyncProp]\nEnableLoging=0\n")
        env = dict(os.environ, VELTRANE_SETTINGS=os.path.join(work, "settings.conf"),
                   VELTRANE_PASSWORD=PASSWORD)

        lftp = ["lftp", "-u", USER + "," + PASSWORD, "-p", str(peer_port), "-e",
                "set ftp:passive-mode on; set net:max-retries 1; mirror -R --only-newer "
                "--parallel=1 %s /; quit" % site, "127.0.0.1"]
        subprocess.run(lftp, check=True, stdout=subprocess.DEVNULL)

        log = open(os.path.join(work, "watch.log"), "w")
        watch = subprocess.Popen([sync, "-q", "--watch", document, "--settle", args.settle],
                                 env=env, stdout=log, stderr=subprocess.STDOUT)
        servers.append(watch)
        first = os.path.join(root, "d00", "s000", "page00.htm")
        with open(os.path.join(site, "d00", "s000", "page00.htm"), "rb") as page:
            if not wait_for(first, page.read(), 600):
                raise SystemExit("the first transfer did not end")
        time.sleep(float(args.settle) + 1)

        veltrane = measure(site, root, args.edits, 1)
        # Ended before the peer's edits, which it would otherwise publish as well.
        watch.send_signal(signal.SIGTERM)
        status = watch.wait(30)
        peer = measure(site, peer_root, args.edits, 2,
                       lambda: subprocess.run(lftp, check=True, stdout=subprocess.DEVNULL))

        median_v, median_p = statistics.median(veltrane), statistics.median(peer)
        print("edits: %d, site: %d files in %d folders, settle %s s"
              % (args.edits, make_site.FILES, make_site.FOLDERS, args.settle))
        print("veltrane-sync --watch: median %.3f s (min %.3f, max %.3f)"
              % (median_v, min(veltrane), max(veltrane)))
        print("lftp mirror -R on save: median %.3f s (min %.3f, max %.3f)"
              % (median_p, min(peer), max(peer)))
        print("ratio veltrane / lftp: %.2f; watch exit status %d" % (median_v / median_p, status))
    finally:
        for process in servers:
            if process.poll() is None:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
