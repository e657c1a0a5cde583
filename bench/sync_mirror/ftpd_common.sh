# Shared by the FTP server benchmarks (sourced): a temporary work folder removed at exit,
# anonymous servers on loopback (vsftpd, or with server=proftpd a proftpd) that log every
# command, and timing helpers. Needs root (both servers drop to the user "ftp") and bc.
repo=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
# The servers' roots (reached as $work/NAME-root) are on a tmpfs where there is one: a host has
# a disk of its own, and on the local disk the servers' writes would go into the journal that
# Veltrane's fsync of its cache file waits for (0.2 s more for 2,000 files uploaded).
hosts=$(mktemp -d -p "${BENCH_HOSTS:-/dev/shm}" 2>/dev/null || mktemp -d)
chmod 755 "$work" "$hosts" # the servers check every folder above their root as the user "ftp"
pids=()
server=vsftpd
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work" "$hosts"; }
trap cleanup EXIT
. "$here/proftpd.sh"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
start_server() { # name -> sets port_<name>; the site goes to /site of an anonymous root
    mkdir -m 755 "$hosts/$1-root"
    ln -s "$hosts/$1-root" "$work/$1-root"
    mkdir -m 777 "$work/$1-root/site"
    "start_$server" "$1"
}
start_vsftpd() {
    local port
    port=$(free_port)
    mkdir -m 755 "$work/$1-empty"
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
# Puts a relay that delays every byte by MS milliseconds each way, data connections included,
# in front of a server: port_<name> is then the relay's. start_relay NAME MS
start_relay() {
    local port
    port=$(free_port)
    python3 "$here/delay_relay.py" "$port" "$(eval echo "\$port_$1")" "$2" &
    pids+=($!)
    sleep 0.5
    eval "port_$1=$port"
}
# The commands of one tool's server since its log was last emptied, one a line. proftpd's log
# holds only the commands, and logs OPTS UTF8 also as OPTS_UTF8 (SITE CHMOD as SITE_CHMOD).
commands() {
    if [ "$server" = proftpd ]; then
        sed '/_/d' "$work/$1.log"
    else
        sed -n 's/.*FTP command: Client "[^"]*", "\([A-Za-z]*\).*/\1/p' "$work/$1.log"
    fi | tr a-z A-Z
}
# The same, counted, most frequent first.
verbs() {
    commands "$1" | sort | uniq -c | sort -rn | awk '{printf "%s %s  ", $2, $1}'
    echo
}
listings() { commands "$1" | grep -cE '^(LIST|MLSD|NLST)$' || true; }
# A whole process, timed; a failed run ends the benchmark. proftpd waits about 0.4 s after a
# session ends before it accepts the next logon: that wait is left out of the time.
seconds() {
    sync
    [ "$server" = proftpd ] && sleep 0.6
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >"$work/last.out" 2>&1 || { echo "failed: $*" >&2; tail -20 "$work/last.out" >&2; exit 1; }
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }

# The veltrane-sync of a build folder (default ./build), or the end of the benchmark.
veltrane_sync() {
    local build
    build=$(cd "${1:-$repo/build}" && pwd)
    [ -x "$build/Program/veltrane-sync" ] || { echo "build veltrane-sync first: $build" >&2; exit 1; }
    # A copy: a rebuild while the benchmark runs must not change what it times.
    cp "$build/Program/veltrane-sync" "$work/veltrane-sync"
    echo "$work/veltrane-sync"
}
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install ${*##*/}" >&2; exit 1; }
    done
}
# One round's times of two tools, appended to two arrays; odd rounds run the first tool first,
# so that neither tool always runs on a warmer machine: alternate ROUND ARRAY1 "CMD1" ARRAY2 "CMD2"
# (each timed by the command named in $measure, `seconds` unless set)
alternate() {
    local -n first=$2 second=$4
    local time=${measure:-seconds}
    if [ $(($1 % 2)) = 1 ]; then
        first+=("$($time $3)"); second+=("$($time $5)")
    else
        second+=("$($time $5)"); first+=("$($time $3)")
    fi
}
