#!/usr/bin/env bash
# Mirrors a generated site to an FTP server on loopback with veltrane-sync --parallel=N and with a
# peer tool at the same N, each against its own server so that the command counts stay apart,
# and prints the medians of ROUNDS rounds as ratios:
#   bench/sync_mirror/run_ftpd.sh [--server vsftpd|proftpd] [--big|--small] [--download]
#       [--cache-off] [--peer lftp|rclone] [--peer-direct] [--delay MS] [--rounds R]
#       [--parallel "1 2 4 8"] [--floor] [BUILD_DIR]
# The server: vsftpd (the default; no MLSD, MLST or MFMT) or proftpd (all three), which the
# benchmark unpacks from its Debian package on first use (see proftpd.sh).
# The peer: lftp (mirror -R --delete --no-perms --parallel=N, the default) or rclone (sync
# --transfers N --checkers N to or from an FTP remote given on the command line).
# lftp does the same work as Veltrane: each file goes to a temporary name in its folder and is
# renamed over the target once it is whole (xfer:use-temp-file). --peer-direct: lftp writes
# the targets themselves, as it does unless told otherwise, which a cut transfer leaves short.
# --floor: also times floor_client.c (built with cc), a client on raw sockets that sends only
# the commands the first mirror needs (as Veltrane: temporary names, the size checked before
# the rename) on N connections and does nothing else: what this server allows a client.
# --cache-off: the site's host-listing cache is switched off, so Veltrane lists the host as
# the peers do.
# --big: 20,000 files in 2,000 folders instead of 2,000 in 200; --small: 200 in 20.
# --delay: each tool talks to its server through delay_relay.py, which delays every byte by MS
# milliseconds each way, on the control and the passive data connections. --download: the site is on the
# hosts and each tool mirrors it into an empty local folder (lftp mirror without -R, Veltrane
# with the host as the reference side). Needs root (the servers drop to the
# user "ftp") and, installed by hand once: apt-get install vsftpd lftp bc (rclone for --peer rclone)
# Time an optimised build: cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ftpd_common.sh"
files=2000 folders=200 rounds=3 levels="1 2 4 8" download=0 cache=1 peer=lftp delay=0 temp=yes floor=0
while [ $# -gt 0 ]; do
    case $1 in
    --server) server=$2; shift ;;
    --big) files=20000 folders=2000 ;;
    --small) files=200 folders=20 ;;
    --delay) delay=$2; shift ;;
    --download) download=1 ;;
    --cache-off) cache=0 ;;
    --peer) peer=$2; shift ;;
    --peer-direct) temp=no ;;
    --floor) floor=1 ;;
    --rounds) rounds=$2; shift ;;
    --parallel) levels=$2; shift ;;
    *) break ;;
    esac
    shift
done
sync=$(veltrane_sync "${1:-}")
case $peer in lftp | rclone) ;; *) echo "unknown peer: $peer" >&2; exit 2 ;; esac
case $server in vsftpd) need_tools /usr/sbin/vsftpd ;; proftpd) ;; *) echo "unknown server: $server" >&2; exit 2 ;; esac
need_tools "$peer" bc

python3 "$here/make_site.py" tree "$work/site" $files $folders
find "$work/site" -type f -exec cat {} + >/dev/null # both tools read the site from memory
start_server veltrane
start_server "$peer"
tools=(veltrane "$peer")
if [ "$floor" = 1 ]; then
    need_tools cc
    cc -O2 -pthread -o "$work/floor_client" "$here/floor_client.c"
    start_server floor
    tools+=(floor)
fi
if [ "$delay" != 0 ]; then for tool in "${tools[@]}"; do start_relay "$tool" "$delay"; done; fi
# Where each tool's copy of the site lands, and what it mirrors from.
if [ "$download" = 1 ]; then
    for tool in "${tools[@]}"; do mkdir "$work/$tool-local"; done
    local_v=$work/veltrane-local local_l=$work/$peer-local local_f=$work/floor-local side=1
else
    local_v=$work/site local_l=$work/site local_f=$work/site side=0
fi
python3 "$here/make_site.py" document "$work/site.vlt" "$local_v" "$port_veltrane" anonymous \
    +0.0 /site "$side" "$cache"
printf '[SyncProp]\nEnableLoging=0\n' >"$work/settings.conf"
export VELTRANE_SETTINGS="$work/settings.conf" VELTRANE_PASSWORD=bench@

veltrane() { "$sync" -q --yes --parallel "$1" "$work/site.vlt"; }
lftp_mirror() { # N
    local direction="-R $local_l /site"
    [ "$download" = 1 ] && direction="/site $local_l"
    lftp -u anonymous,bench@ -p "$port_lftp" -e "set ftp:passive-mode on; set net:max-retries 1; \
set cmd:fail-exit yes; set xfer:use-temp-file $temp; mirror --delete --no-perms --exclude-glob *.cache --parallel=$1 \
$direction; quit" 127.0.0.1
}
rclone_sync() { # N
    local remote=":ftp,host=127.0.0.1,port=$port_rclone,user=anonymous,pass=$(rclone obscure bench@):/site"
    local direction=("$local_l" "$remote")
    [ "$download" = 1 ] && direction=("$remote" "$local_l")
    # rclone's own configuration empty (the remote is on the command line), apart from the
    # servers' configuration files "$work/NAME.conf".
    : >"$work/rclone-settings.conf"
    RCLONE_CONFIG=$work/rclone-settings.conf rclone sync -q --transfers "$1" --checkers "$1" --exclude '*.cache' \
        "${direction[@]}"
}
peer_mirror() { if [ "$peer" = rclone ]; then rclone_sync "$1"; else lftp_mirror "$1"; fi; }
floor_mirror() { "$work/floor_client" "$what" "$port_floor" "$local_f" /site "$1"; }
# The receiving sides emptied (the hosts, or for --download the local folders, the hosts then
# holding the site) and Veltrane's cache file gone: the next run is a first mirror.
fresh_hosts() {
    for tool in "${tools[@]}"; do
        if [ "$download" = 1 ]; then
            rm -rf "$work/$tool-local/"*
            [ -e "$work/$tool-root/site/d00" ] || cp -r "$work/site/." "$work/$tool-root/site/"
        else
            rm -rf "$work/$tool-root/site/"*
        fi
        : >"$work/$tool.log"
    done
    rm -f "$work/site/"*.cache
}
check_equal() {
    local copy=$work/$1-root/site
    [ "$download" = 1 ] && copy=$work/$1-local
    diff -r -x '*.cache' -x '*.lock' "$work/site" "$copy" >/dev/null || { echo "$1: its copy differs from the site" >&2; exit 1; }
}

what="upload"
[ "$download" = 1 ] && what="download"
floor_row() { # the floor's median and command counts, for --floor
    [ "$floor" = 1 ] || return 0
    local f1
    f1=$(median "${ff[@]}")
    printf '  first %-9s floor    %7.2fs  ratio to %s %s; veltrane to the floor %s\n' "$what:" "$f1" \
        "$peer" "$(ratio "$f1" "$l1")" "$(ratio "$v1" "$f1")"
    echo "  commands, first $what, floor: $first_f"
}
echo "site: $files files in $folders folders; $what mirror; $server; cache $cache; delay ${delay} ms each way; medians of $rounds rounds"
[ "$peer" = lftp ] && echo "lftp xfer:use-temp-file $temp"
for n in $levels; do
    vf=() vr=() lf=() lr=() ff=()
    for round in $(seq "$rounds"); do
        fresh_hosts
        alternate "$round" vf "veltrane $n" lf "peer_mirror $n"
        check_equal veltrane
        check_equal "$peer"
        if [ "$floor" = 1 ]; then ff+=("$(seconds floor_mirror "$n")"); check_equal floor; first_f=$(verbs floor); fi
        first_v=$(verbs veltrane) first_l=$(verbs "$peer")
        : >"$work/veltrane.log"
        : >"$work/$peer.log"
        vr+=("$(seconds veltrane "$n")"); lr+=("$(seconds peer_mirror "$n")")
        rerun_listings=$(listings veltrane) rerun_v=$(verbs veltrane) rerun_l=$(verbs "$peer")
    done
    v1=$(median "${vf[@]}") l1=$(median "${lf[@]}") v2=$(median "${vr[@]}") l2=$(median "${lr[@]}")
    printf '%s at %d, veltrane --parallel=%d:\n' "$peer" "$n" "$n"
    printf '  first %-9s veltrane %7.2fs  %s %7.2fs  ratio %s\n' "$what:" "$v1" "$peer" "$l1" "$(ratio "$v1" "$l1")"
    printf '  unchanged re-run: veltrane %7.2fs  %s %7.2fs  ratio %s, veltrane listings %d\n' \
        "$v2" "$peer" "$l2" "$(ratio "$v2" "$l2")" "$rerun_listings"
    echo "  commands, first $what, veltrane: $first_v"
    echo "  commands, first $what, $peer: $first_l"
    floor_row
    echo "  commands, re-run, veltrane:       $rerun_v"
    echo "  commands, re-run, $peer:       $rerun_l"
done
