#!/bin/sh
# Uploads a 1 KB file COUNT times (default 500) through one CFtp logon to a loopback pyftpdlib
# server, RUNS times (default 3), and prints each run's wall time, stalled uploads (over 0.5 s)
# and the logons the server saw. Usage: run_small_files.sh BUILD_DIR [COUNT] [RUNS]
# (BUILD_DIR configured with -DVELTRANE_BENCH=ON and the target ftp_small_files_bench built).
set -eu
build=$1
count=${2:-500}
runs=${3:-3}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
mkdir "$work/served"
head -c 1024 /dev/urandom > "$work/small.bin"

/usr/bin/python3 "$source_dir/tests/support/ftp_server.py" --root "$work/served" --user bench \
    --password bench --command-log "$work/commands.log" > "$work/port" &
server=$!
while ! grep -q PORT "$work/port" 2>/dev/null; do sleep 0.1; done
port=$(cut -d' ' -f2 "$work/port")

for run in $(seq "$runs"); do
    : > "$work/commands.log"
    result=$("$build/bench/ftp_transfer/ftp_small_files_bench" 127.0.0.1 "$port" bench bench \
        "$work/small.bin" "$count" 2>/dev/null)
    echo "run $run: $result logons $(grep -c '^USER' "$work/commands.log")"
done
