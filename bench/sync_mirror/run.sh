#!/usr/bin/env bash
# Mirrors the same generated site (2,000 files in 200 folders, 1 KB to 1 MB) to two loopback
# pyftpdlib servers, once with veltrane-sync and once with lftp (mirror -R --delete, one
# connection), and prints the wall-time ratios and the server-side command counts:
#   bench/sync_mirror/run.sh [--probe] [BUILD_DIR]        (BUILD_DIR defaults to ./build)
# The site gives the time difference directly ("+0.0"); with --probe it measures it with the
# probe file "veltrtdf.htm" at the start of every run, as a new site does by default.
# Time an optimised build: cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
time_difference=+0.0
if [ "${1:-}" = --probe ]; then time_difference=veltrtdf.htm; shift; fi
build=$(cd "${1:-$repo/build}" && pwd)
sync="$build/Program/veltrane-sync"
[ -x "$sync" ] || { echo "build veltrane-sync first: $sync" >&2; exit 1; }
grep -qE '^CMAKE_BUILD_TYPE:STRING=(Release|RelWithDebInfo)$' "$build/CMakeCache.txt" ||
    echo "warning: $build is not an optimised build; the times are not comparable" >&2
command -v lftp >/dev/null || apt-get install -y lftp >/dev/null

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

user=bench pass=bench-pass
start_server() { # name -> sets port_<name>
    mkdir -p "$work/$1-root"
    /usr/bin/python3 "$repo/tests/support/ftp_server.py" --root "$work/$1-root" --user $user \
        --password $pass --command-log "$work/$1.commands" >"$work/$1.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do grep -q '^PORT' "$work/$1.out" 2>/dev/null && break; sleep 0.1; done
    eval "port_$1=$(awk '/^PORT/ {print $2}' "$work/$1.out")"
}
count() { grep -ciE "^($2)( |$)" "$work/$1.commands" || true; }
verbs() { awk '{print toupper($1)}' "$work/$1.commands" | sort | uniq -c | sort -rn | awk '{printf "%s %s  ", $2, $1}'; echo; }
# Dirty pages of the generated site or of an earlier mirror are written out first, so that
# neither tool pays for the other's disk writes.
seconds() { sync; local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }

python3 "$here/make_site.py" tree "$work/site"
find "$work/site" -type f -exec cat {} + >/dev/null # both tools read the site from memory
start_server veltrane
start_server lftp
python3 "$here/make_site.py" document "$work/site.vlt" "$work/site" "$port_veltrane" $user \
    "$time_difference"
printf '[SyncProp]\nEnableLoging=0\n' >"$work/settings.conf"
export VELTRANE_SETTINGS="$work/settings.conf" VELTRANE_PASSWORD=$pass

veltrane() { "$sync" -q --yes "$work/site.vlt"; }
lftp_mirror() {
    lftp -u "$user,$pass" -p "$port_lftp" -e "set ftp:passive-mode on; set net:max-retries 1; \
set cmd:parallel 1; mirror -R --delete --parallel=1 $work/site /; quit" 127.0.0.1
}

v1=$(seconds veltrane); l1=$(seconds lftp_mirror)
first_veltrane=$(verbs veltrane) first_lftp=$(verbs lftp)
: >"$work/veltrane.commands"
v2=$(seconds veltrane); l2=$(seconds lftp_mirror)
listings=$(count veltrane "LIST|MLSD|NLST")
rerun_veltrane=$(verbs veltrane)
: >"$work/veltrane.commands"
find "$work/site" -name 'page0[01].htm' -path '*s00*' | head -20 |
    while read -r f; do printf 'changed' >>"$f"; touch -d '+2 minutes' "$f"; done
v3=$(seconds veltrane)
stored=$(count veltrane STOR)
touched_veltrane=$(verbs veltrane)

echo "time difference: $time_difference"
printf 'first upload:     veltrane %6.2fs  lftp %6.2fs  ratio %.2f (goal <= 1.2)\n' "$v1" "$l1" "$(echo "$v1/$l1" | bc -l)"
printf 'unchanged re-run: veltrane %6.2fs  lftp %6.2fs  ratio %.2f (goal <= 0.2), listings %d (goal 0)\n' "$v2" "$l2" "$(echo "$v2/$l2" | bc -l)" "$listings"
printf '20 touched files: veltrane %6.2fs, STOR %d (goal 20)\n' "$v3" "$stored"
echo "commands, first upload, veltrane: $first_veltrane"
echo "commands, first upload, lftp:     $first_lftp"
echo "commands, unchanged re-run:       $rerun_veltrane"
echo "commands, 20 touched files:       $touched_veltrane"
