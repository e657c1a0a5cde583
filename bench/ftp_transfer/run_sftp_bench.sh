#!/bin/sh
# Compares CFtp's upload and download of one file over SFTP with curl sftp:// and OpenSSH's
# sftp against the same sshd on loopback in the same run. sshd is started here with a host key
# and a client key made by ssh-keygen, for the running account (needs root for sshd and the
# openssh-server package). Usage: run_sftp_bench.sh BUILD_DIR [MEGABYTES]
set -eu
build=$1
megabytes=${2:-200}
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/home/.ssh" "$work/served" /run/sshd
chmod 700 "$work/home/.ssh"
head -c "$((megabytes * 1048576))" /dev/urandom > "$work/big.bin"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/home/.ssh/id_ed25519"
cp "$work/home/.ssh/id_ed25519.pub" "$work/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
UsePAM no
Subsystem sftp internal-sftp
LogLevel QUIET
CONF
/usr/sbin/sshd -D -f "$work/sshd_config" &
server=$!
sleep 0.5
user=$(id -un)
export HOME="$work/home"
ssh-keyscan -p "$port" 127.0.0.1 2>/dev/null > "$HOME/.ssh/known_hosts"
key="$HOME/.ssh/id_ed25519"

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

our_up= our_down= curl_up= curl_down= ssh_up= ssh_down=
for run in 1 2 3; do
    ours=$("$build/bench/ftp_transfer/ftp_transfer_bench" sftp://127.0.0.1 "$port" "$user" "" \
        "$work/big.bin" "$work/served/ours.bin" "$work/ours-back.bin" 2>"$work/ours.log") ||
        { cat "$work/ours.log" >&2; exit 1; }
    cmp "$work/big.bin" "$work/ours-back.bin"
    our_up=$(min "$our_up" "$(echo "$ours" | cut -d' ' -f2)")
    our_down=$(min "$our_down" "$(echo "$ours" | cut -d' ' -f4)")

    url="sftp://127.0.0.1:$port$work/served/curl.bin"
    t0=$(now)
    curl -s -u "$user:" --key "$key" --pubkey "$key.pub" -T "$work/big.bin" "$url"
    t1=$(now)
    curl -s -u "$user:" --key "$key" --pubkey "$key.pub" -o "$work/curl-back.bin" "$url"
    t2=$(now)
    cmp "$work/big.bin" "$work/curl-back.bin"
    curl_up=$(min "$curl_up" "$(elapsed "$t0" "$t1")")
    curl_down=$(min "$curl_down" "$(elapsed "$t1" "$t2")")

    t0=$(now)
    echo "put $work/big.bin $work/served/ssh.bin" | sftp -q -b - -o UserKnownHostsFile="$HOME/.ssh/known_hosts" -i "$key" -P "$port" "$user@127.0.0.1" >/dev/null
    t1=$(now)
    echo "get $work/served/ssh.bin $work/ssh-back.bin" | sftp -q -b - -o UserKnownHostsFile="$HOME/.ssh/known_hosts" -i "$key" -P "$port" "$user@127.0.0.1" >/dev/null
    t2=$(now)
    cmp "$work/big.bin" "$work/ssh-back.bin"
    ssh_up=$(min "$ssh_up" "$(elapsed "$t0" "$t1")")
    ssh_down=$(min "$ssh_down" "$(elapsed "$t1" "$t2")")
    rm -f "$work/"*-back.bin "$work/served/"*.bin
done

printf 'SFTP file %d MB, best of 3 (ratio: the peer'"'"'s time / ours)\n' "$megabytes"
printf 'upload:   ours %.2f s, curl %.2f s (ratio %.2f), sftp %.2f s (ratio %.2f)\n' "$our_up" \
    "$curl_up" "$(echo "$curl_up / $our_up" | bc -l)" "$ssh_up" "$(echo "$ssh_up / $our_up" | bc -l)"
printf 'download: ours %.2f s, curl %.2f s (ratio %.2f), sftp %.2f s (ratio %.2f)\n' "$our_down" \
    "$curl_down" "$(echo "$curl_down / $our_down" | bc -l)" "$ssh_down" \
    "$(echo "$ssh_down / $our_down" | bc -l)"
