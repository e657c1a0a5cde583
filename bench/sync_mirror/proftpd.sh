# proftpd for the benchmarks (sourced by ftpd_common.sh). Not installed but unpacked from the
# Debian package into a cache folder on first use: the packages proftpd-core and vsftpd conflict,
# and the tests need vsftpd. The folder: $VELTRANE_PROFTPD_DIR, by default
# ${XDG_CACHE_HOME:-~/.cache}/veltrane-bench/proftpd.

# The unpacked package's root folder, unpacked first if need be.
proftpd_tree() {
    local tree=${VELTRANE_PROFTPD_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/veltrane-bench/proftpd}
    if [ ! -x "$tree/usr/sbin/proftpd" ]; then
        need_tools apt-get dpkg
        mkdir "$work/deb"
        (cd "$work/deb" && apt-get download proftpd-core) >&2
        rm -rf "$tree.new"
        mkdir -p "$tree.new"
        dpkg -x "$work/deb"/proftpd-core_*.deb "$tree.new"
        rm -rf "$tree"
        mv "$tree.new" "$tree"
    fi
    if ldd "$tree/usr/sbin/proftpd" | grep 'not found' >&2; then
        echo "proftpd in $tree misses these libraries: apt-get install them" >&2
        exit 1
    fi
    echo "$tree"
}

# An anonymous proftpd on a free loopback port, in the foreground, its pid, scoreboard and logs
# in the work folder, its command log "$work/NAME.log" (one command a line); sets port_NAME.
# MLSD, MLST and MFMT (mod_facts), SITE CHMOD (mod_site), LIST and the transfers are compiled in:
# no module is loaded. Without PassivePorts the kernel picks each passive port, as for vsftpd.
# proftpd does not start on a port that still has TIME-WAIT sockets: then another port is tried.
start_proftpd() {
    local tree port attempt
    tree=$(proftpd_tree)
    for attempt in 1 2 3 4 5; do
        port=$(free_port)
        proftpd_conf "$1" "$tree" "$port" >"$work/$1.conf"
        "$tree/usr/sbin/proftpd" -n -q -c "$work/$1.conf" >>"$work/$1.out" 2>&1 &
        sleep 0.5
        if kill -0 $! 2>/dev/null; then
            pids+=($!)
            eval "port_$1=$port"
            return
        fi
    done
    echo "proftpd did not start:" >&2
    tail -5 "$work/$1.out" >&2
    exit 1
}
# The files that proftpd would otherwise use under /etc, /run and /var/log are switched off or
# moved to the work folder. proftpd_conf NAME TREE PORT
proftpd_conf() {
    cat <<CONF
ServerType standalone
ServerName "bench $1"
DefaultAddress 127.0.0.1
SocketBindTight on
Port $3
User ftp
Group nogroup
Umask 022
ModulePath $2/usr/lib/proftpd
PidFile $work/$1.pid
ScoreboardFile $work/$1.scoreboard
SystemLog $work/$1.syslog
TransferLog none
WtmpLog off
DelayEngine off
ControlsEngine off
UseFtpUsers off
UseReverseDNS off
LogFormat command "%m"
ExtendedLog $work/$1.log ALL command
<Anonymous $work/$1-root>
  User ftp
  Group nogroup
  UserAlias anonymous ftp
  RequireValidShell off
  AllowOverwrite on
  <Limit WRITE>
    AllowAll
  </Limit>
</Anonymous>
CONF
}
