#!/usr/bin/env python3
"""Generates the benchmark's site (FILES files in FOLDERS folders, 1 KB to 1 MB, log-uniform
sizes, fixed seed) and a site document that mirrors it to a loopback server.

make_site.py tree LOCAL_DIR [FILES FOLDERS]
make_site.py document OUT.vlt LOCAL_DIR PORT USER [TIME_DIFFERENCE [HOST_FOLDER [SIDE [CACHE]]]]

TIME_DIFFERENCE is the site's setting: "+0.0" (given directly, the default) or a probe file
name such as "veltrtdf.htm" (measured at the start of every run). HOST_FOLDER defaults to "/".
SIDE is the reference side: 0 the local folder (upload mirror, the default), 1 the host.
CACHE is the host-listing cache switch: 1 on (the default), 0 off.
"""

import math
import os
import random
import struct
import sys

FILES, FOLDERS = 2000, 200


def make_tree(root, files=FILES, folders=FOLDERS):
    rng = random.Random(20240305)
    for f in range(folders):
        folder = os.path.join(root, "d%02d" % (f // 20), "s%03d" % f)
        os.makedirs(folder, exist_ok=True)
        for i in range(files // folders):
            size = int(math.exp(rng.uniform(math.log(1024), math.log(1024 * 1024))))
            with open(os.path.join(folder, "page%02d.htm" % i), "wb") as out:
                out.write(rng.randbytes(size))


def string(text):
    data = text.encode("utf-8")
    assert len(data) < 255
    return bytes([len(data)]) + data


def u32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def make_document(path, local, port, user, time_difference="+0.0", host_folder="/", side="0",
                  cache="1"):
    parts = [struct.pack("<HHH", 0xFFFF, 9, 12), b"CSyncFtpSite",
             # session: access, proxy host/port/bypass, five time-outs, host, port, user, password
             u32(1), string("proxy"), u32(8021), string(""), u32(10000), u32(0), u32(1000),
             u32(60000), u32(60000), string("127.0.0.1"), u32(port), string(user), string(""),
             u32(1),  # passive
             u32(int(cache)),  # cache host listings
             string(local), string(host_folder), u32(int(side)), u32(0), u32(0), u32(0),  # folders, side, case
             u32(0), u32(0), u32(0), u32(0),  # reserved 1, 3, 4, 2
             u32(0), u32(0), u32(0), u32(0), u32(0),  # prohibitions
             string(time_difference), u32(1), u32(512), u32(0), string("Veltrane.TransLock"), u32(1024),
             string(".cgi;.pl;.log"), string("Veltrane.exclude.txt"), u32(0),
             string(".bak;.tmp;.cache;bin;cgi-bin;log;wswork"), string(".class"),
             string(".cgi;.pl"), u32(755), u32(0), u32(0),
             # document: name, purpose, capacity, next site, quit flag, marker
             string("bench"), u32(0), u32(0), string(""), u32(0), u32(8)]
    with open(path, "wb") as out:
        out.write(b"".join(parts))


if __name__ == "__main__":
    if sys.argv[1] == "tree":
        make_tree(sys.argv[2], *map(int, sys.argv[3:5]))
    else:
        make_document(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5], *sys.argv[6:10])
