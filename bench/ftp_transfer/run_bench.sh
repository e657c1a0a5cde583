#!/bin/sh
# Compares CFtp's upload and download of a 200 MB file over loopback with the curl command line
# against the same pyftpdlib server in the same run. Usage: run_bench.sh BUILD_DIR [MEGABYTES]
# (BUILD_DIR configured with -DVELTRANE_BENCH=ON and the target ftp_transfer_bench built).
set -eu
build=$1
megabytes=${2:-200}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
mkdir "$work/server"
head -c "$((megabytes * 1048576))" /dev/urandom > "$work/big.bin"

/usr/bin/python3 "$source_dir/tests/support/ftp_server.py" --root "$work/server" --user bench \
    --password bench --command-log "$work/commands.log" > "$work/port" &
server=$!
while ! grep -q PORT "$work/port" 2>/dev/null; do sleep 0.1; done
port=$(cut -d' ' -f2 "$work/port")
url="ftp://127.0.0.1:$port"

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

# Best of three runs each, alternating, so that both see the same page cache and server state.
our_up= our_down= curl_up= curl_down= peak=0
for run in 1 2 3; do
    ours=$("$build/bench/ftp_transfer/ftp_transfer_bench" 127.0.0.1 "$port" bench bench \
        "$work/big.bin" /ours.bin "$work/ours-back.bin" 2>/dev/null)
    cmp "$work/big.bin" "$work/ours-back.bin"
    our_up=$(min "$our_up" "$(echo "$ours" | cut -d' ' -f2)")
    our_down=$(min "$our_down" "$(echo "$ours" | cut -d' ' -f4)")
    peak=$(echo "$ours" | cut -d' ' -f6)

    t0=$(now)
    curl -s --user bench:bench -T "$work/big.bin" "$url/curl.bin"
    t1=$(now)
    curl -s --user bench:bench -o "$work/curl-back.bin" "$url/curl.bin"
    t2=$(now)
    cmp "$work/big.bin" "$work/curl-back.bin"
    curl_up=$(min "$curl_up" "$(elapsed "$t0" "$t1")")
    curl_down=$(min "$curl_down" "$(elapsed "$t1" "$t2")")
    rm -f "$work/ours-back.bin" "$work/curl-back.bin" "$work/server/ours.bin" "$work/server/curl.bin"
done

printf 'file %d MB, best of 3\n' "$megabytes"
printf 'upload:   ours %.2f s, curl %.2f s, throughput ratio %.2f\n' "$our_up" "$curl_up" \
    "$(echo "$curl_up / $our_up" | bc -l)"
printf 'download: ours %.2f s, curl %.2f s, throughput ratio %.2f\n' "$our_down" "$curl_down" \
    "$(echo "$curl_down / $our_down" | bc -l)"
printf 'peak memory of ours: %d KB (the file is %d KB)\n' "$peak" "$((megabytes * 1024))"
