#!/usr/bin/env bash
# Mirrors a generated site to vsftpd on loopback with veltrane-sync --parallel=N and with lftp
# (mirror -R --delete --no-perms --parallel=N for each N given), each against its own vsftpd so
# that the command counts stay apart, and prints the medians of ROUNDS rounds as ratios:
#   bench/sync_mirror/run_vsftpd.sh [--big] [--download] [--rounds R] [--parallel "1 2 4 8"] [BUILD_DIR]
# --big: 20,000 files in 2,000 folders instead of 2,000 in 200. --download: the site is on the
# hosts and each tool mirrors it into an empty local folder (lftp mirror without -R, Veltrane
# with the host as the reference side). Needs root (vsftpd drops to the
# user "ftp") and, installed by hand once: apt-get install vsftpd lftp bc
# Time an optimised build: cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
files=2000 folders=200 rounds=3 levels="1 2 4 8" download=0
while [ $# -gt 0 ]; do
    case $1 in
    --big) files=20000 folders=2000 ;;
    --download) download=1 ;;
    --rounds) rounds=$2; shift ;;
    --parallel) levels=$2; shift ;;
    *) break ;;
    esac
    shift
done
build=$(cd "${1:-$repo/build}" && pwd)
sync="$build/Program/veltrane-sync"
[ -x "$sync" ] || { echo "build veltrane-sync first: $sync" >&2; exit 1; }
for tool in /usr/sbin/vsftpd lftp bc; do
    command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install vsftpd lftp bc" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
start_server() { # name -> sets port_<name>; the site goes to /site of an anonymous root
    local port
    port=$(free_port)
    mkdir -m 755 "$work/$1-root" "$work/$1-empty"
    mkdir -m 777 "$work/$1-root/site"
    cat >"$work/$1.conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root=$work/$1-root
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
ftp_username=ftp
secure_chroot_dir=$work/$1-empty
pasv_enable=YES
pasv_address=127.0.0.1
seccomp_sandbox=NO
max_clients=0
max_per_ip=0
xferlog_enable=YES
log_ftp_protocol=YES
vsftpd_log_file=$work/$1.log
CONF
    /usr/sbin/vsftpd "$work/$1.conf" &
    pids+=($!)
    sleep 0.5
    eval "port_$1=$port"
}
# The commands of one tool's server since its log was last emptied, most frequent first.
verbs() {
    sed -n 's/.*FTP command: Client "[^"]*", "\([A-Za-z]*\).*/\1/p' "$work/$1.log" |
        tr a-z A-Z | sort | uniq -c | sort -rn | awk '{printf "%s %s  ", $2, $1}'
    echo
}
listings() { sed -n 's/.*FTP command: Client "[^"]*", "\([A-Za-z]*\).*/\1/p' "$work/$1.log" | grep -ciE '^(LIST|MLSD|NLST)$' || true; }
# A whole process, timed; a failed run ends the benchmark.
seconds() {
    sync
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >"$work/last.out" 2>&1 || { echo "failed: $*" >&2; tail -20 "$work/last.out" >&2; exit 1; }
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }

python3 "$here/make_site.py" tree "$work/site" $files $folders
find "$work/site" -type f -exec cat {} + >/dev/null # both tools read the site from memory
start_server veltrane
start_server lftp
# Where each tool's copy of the site lands, and what it mirrors from.
if [ "$download" = 1 ]; then
    mkdir "$work/veltrane-local" "$work/lftp-local"
    local_v=$work/veltrane-local local_l=$work/lftp-local side=1
else
    local_v=$work/site local_l=$work/site side=0
fi
python3 "$here/make_site.py" document "$work/site.vlt" "$local_v" "$port_veltrane" anonymous \
    +0.0 /site "$side"
printf '[SyncProp]\nEnableLoging=0\n' >"$work/settings.conf"
export VELTRANE_SETTINGS="$work/settings.conf" VELTRANE_PASSWORD=bench@

veltrane() { "$sync" -q --yes --parallel "$1" "$work/site.vlt"; }
lftp_mirror() { # N
    local direction="-R $local_l /site"
    [ "$download" = 1 ] && direction="/site $local_l"
    lftp -u anonymous,bench@ -p "$port_lftp" -e "set ftp:passive-mode on; set net:max-retries 1; \
set cmd:fail-exit yes; mirror --delete --no-perms --exclude-glob *.cache --parallel=$1 \
$direction; quit" 127.0.0.1
}
# The receiving sides emptied (the hosts, or for --download the local folders, the hosts then
# holding the site) and Veltrane's cache file gone: the next run is a first mirror.
fresh_hosts() {
    if [ "$download" = 1 ]; then
        rm -rf "$work/veltrane-local/"* "$work/lftp-local/"*
        for tool in veltrane lftp; do
            [ -e "$work/$tool-root/site/d00" ] || cp -r "$work/site/." "$work/$tool-root/site/"
        done
    else
        rm -rf "$work/veltrane-root/site/"* "$work/lftp-root/site/"* "$work/site/"*.cache
    fi
    : >"$work/veltrane.log"
    : >"$work/lftp.log"
}
check_equal() {
    local copy=$work/$1-root/site
    [ "$download" = 1 ] && copy=$work/$1-local
    diff -r -x '*.cache' -x '*.lock' "$work/site" "$copy" >/dev/null || { echo "$1: its copy differs from the site" >&2; exit 1; }
}

what="upload"
[ "$download" = 1 ] && what="download"
echo "site: $files files in $folders folders; $what mirror; vsftpd; medians of $rounds rounds"
for n in $levels; do
    vf=() vr=() lf=() lr=()
    for round in $(seq "$rounds"); do
        fresh_hosts
        # Alternated round by round, so that neither tool always runs on a warmer machine.
        if [ $((round % 2)) = 1 ]; then
            vf+=("$(seconds veltrane "$n")"); lf+=("$(seconds lftp_mirror "$n")")
        else
            lf+=("$(seconds lftp_mirror "$n")"); vf+=("$(seconds veltrane "$n")")
        fi
        check_equal veltrane
        check_equal lftp
        first_v=$(verbs veltrane) first_l=$(verbs lftp)
        : >"$work/veltrane.log"
        : >"$work/lftp.log"
        vr+=("$(seconds veltrane "$n")"); lr+=("$(seconds lftp_mirror "$n")")
        rerun_listings=$(listings veltrane) rerun_v=$(verbs veltrane) rerun_l=$(verbs lftp)
    done
    v1=$(median "${vf[@]}") l1=$(median "${lf[@]}") v2=$(median "${vr[@]}") l2=$(median "${lr[@]}")
    printf 'lftp --parallel=%d, veltrane --parallel=%d:\n' "$n" "$n"
    printf '  first %-9s veltrane %7.2fs  lftp %7.2fs  ratio %s\n' "$what:" "$v1" "$l1" "$(ratio "$v1" "$l1")"
    printf '  unchanged re-run: veltrane %7.2fs  lftp %7.2fs  ratio %s, veltrane listings %d\n' \
        "$v2" "$l2" "$(ratio "$v2" "$l2")" "$rerun_listings"
    echo "  commands, first $what, veltrane: $first_v"
    echo "  commands, first $what, lftp:     $first_l"
    echo "  commands, re-run, veltrane:       $rerun_v"
    echo "  commands, re-run, lftp:           $rerun_l"
done
