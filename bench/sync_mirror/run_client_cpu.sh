#!/usr/bin/env bash
# The client's CPU per uploaded file: a first upload of the generated site to vsftpd on loopback
# by veltrane-sync --parallel 1 against a minimal client, curl uploading the same files over one
# connection (one process, one URL per file, folders made as needed), each on its own vsftpd,
# alternated round by round; prints the medians of user + system seconds per file and their
# ratio:
#   bench/sync_mirror/run_client_cpu.sh [--small] [--rounds R] [BUILD_DIR]
# Needs root (vsftpd drops to the user "ftp") and, installed by hand once:
# apt-get install vsftpd curl bc
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ftpd_common.sh"
files=2000 folders=200 rounds=3
while [ $# -gt 0 ]; do
    case $1 in
    --small) files=200 folders=20 ;;
    --rounds) rounds=$2; shift ;;
    *) break ;;
    esac
    shift
done
sync=$(veltrane_sync "${1:-}")
need_tools /usr/sbin/vsftpd curl bc

python3 "$here/make_site.py" tree "$work/site" $files $folders
find "$work/site" -type f -exec cat {} + >/dev/null
start_server veltrane
start_server curl
python3 "$here/make_site.py" document "$work/site.vlt" "$work/site" "$port_veltrane" anonymous \
    +0.0 /site 0 1
printf '[SyncProp]\nEnableLoging=0\n' >"$work/settings.conf"
export VELTRANE_SETTINGS="$work/settings.conf" VELTRANE_PASSWORD=bench@
(cd "$work/site" && find . -type f | sort) | while read -r file; do
    printf 'upload-file = "%s"\nurl = "ftp://127.0.0.1:%s/site/%s"\n' \
        "$work/site/${file#./}" "$port_curl" "${file#./}"
done >"$work/curl.conf"

# User + system seconds of a whole process; a failed run ends the benchmark.
cpu() {
    local TIMEFORMAT='%U %S'
    { time "$@" >"$work/last.out" 2>&1; } 2>"$work/cpu" ||
        { echo "failed: $*" >&2; tail -20 "$work/last.out" >&2; exit 1; }
    awk '{print $1 + $2}' "$work/cpu"
}
veltrane() { "$sync" -q --yes --parallel 1 "$work/site.vlt"; }
minimal() { curl -s -S --ftp-create-dirs --user anonymous:bench@ -K "$work/curl.conf"; }
fresh_hosts() {
    rm -rf "$work/veltrane-root/site/"* "$work/curl-root/site/"* "$work/site/"*.cache
}

vc=() cc=() measure=cpu
for round in $(seq "$rounds"); do
    fresh_hosts
    alternate "$round" vc veltrane cc minimal
    for tool in veltrane curl; do
        diff -r -x '*.cache' -x '*.lock' "$work/site" "$work/$tool-root/site" >/dev/null ||
            { echo "$tool: its copy differs from the site" >&2; exit 1; }
    done
done
v=$(median "${vc[@]}") c=$(median "${cc[@]}")
per() { echo "$1 * 1000000 / $files" | bc -l | xargs printf '%.0f'; }
echo "site: $files files in $folders folders; first upload on one connection; vsftpd; medians of $rounds rounds"
echo "  client CPU (user + system): veltrane ${v}s ($(per "$v") µs a file)  curl ${c}s ($(per "$c") µs a file)  ratio $(ratio "$v" "$c")"
echo "  commands, veltrane: $(verbs veltrane)"
echo "  commands, curl:     $(verbs curl)"
