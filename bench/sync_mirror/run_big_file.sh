#!/usr/bin/env bash
# One large file up and down between a local folder and vsftpd on loopback: veltrane-sync (an
# upload mirror of a folder holding only that file, then a download mirror of it into an empty
# folder) against curl -T and curl -o, each timed as a whole process, each tool on its own
# vsftpd, alternated round by round; prints the medians and Veltrane's speed as a share of curl's:
#   bench/sync_mirror/run_big_file.sh [--megabytes M] [--rounds R] [BUILD_DIR]
# The site's host-listing cache is off, so that every round starts from the same state. Needs
# root (vsftpd drops to the user "ftp") and, installed by hand once: apt-get install vsftpd curl bc
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ftpd_common.sh"
megabytes=200 rounds=5
while [ $# -gt 0 ]; do
    case $1 in
    --megabytes) megabytes=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    *) break ;;
    esac
    shift
done
sync=$(veltrane_sync "${1:-}")
need_tools /usr/sbin/vsftpd curl bc

mkdir -m 755 "$work/up" "$work/down"
head -c "$((megabytes * 1048576))" /dev/urandom >"$work/up/big.bin"
chmod 644 "$work/up/big.bin"
start_server veltrane
start_server curl
python3 "$here/make_site.py" document "$work/up.vlt" "$work/up" "$port_veltrane" anonymous +0.0 /site 0 0
python3 "$here/make_site.py" document "$work/down.vlt" "$work/down" "$port_veltrane" anonymous +0.0 /site 1 0
printf '[SyncProp]\nEnableLoging=0\n' >"$work/settings.conf"
export VELTRANE_SETTINGS="$work/settings.conf" VELTRANE_PASSWORD=bench@

url="ftp://anonymous:bench%40@127.0.0.1:$port_curl/site/big.bin"
veltrane_up() { "$sync" -q --yes --parallel 1 "$work/up.vlt"; }
veltrane_down() { "$sync" -q --yes --parallel 1 "$work/down.vlt"; }
curl_up() { curl -sS --fail -T "$work/up/big.bin" "$url"; }
curl_down() { curl -sS --fail -o "$work/curl.bin" "$url"; }
same() { cmp -s "$work/up/big.bin" "$1" || { echo "$1 differs from the file sent" >&2; exit 1; }; }

vu=() vd=() cu=() cd=()
for round in $(seq "$rounds"); do
    rm -f "$work/veltrane-root/site/big.bin" "$work/curl-root/site/big.bin"
    alternate "$round" vu veltrane_up cu curl_up
    same "$work/veltrane-root/site/big.bin"
    same "$work/curl-root/site/big.bin"
    rm -f "$work/down/big.bin" "$work/curl.bin"
    alternate "$round" vd veltrane_down cd curl_down
    same "$work/down/big.bin"
    same "$work/curl.bin"
done
echo "one file of $megabytes MB; vsftpd; medians of $rounds rounds; speed = curl's time / Veltrane's"
for way in up down; do
    if [ $way = up ]; then v=$(median "${vu[@]}") c=$(median "${cu[@]}") all="${vu[*]} / ${cu[*]}"
    else v=$(median "${vd[@]}") c=$(median "${cd[@]}") all="${vd[*]} / ${cd[*]}"; fi
    printf '  %-5s veltrane %6.2fs  curl %6.2fs  speed %s  (rounds: %s)\n' "$way:" "$v" "$c" \
        "$(ratio "$c" "$v")" "$all"
done
echo "  commands, veltrane: $(verbs veltrane)"
echo "  commands, curl:     $(verbs curl)"
