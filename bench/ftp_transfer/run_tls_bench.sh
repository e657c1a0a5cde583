#!/bin/sh
# Compares CFtp's upload and download of one file over explicit FTPS (AUTH TLS, protected data)
# with curl --ssl-reqd against the same vsftpd on loopback in the same run. vsftpd is started
# here with a test CA and certificate made by openssl (needs root and the vsftpd package).
# Usage: run_tls_bench.sh BUILD_DIR [MEGABYTES]  (BUILD_DIR configured with -DVELTRANE_BENCH=ON)
set -eu
build=$1
megabytes=${2:-200}
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
mkdir -m 755 "$work/served" "$work/empty" && mkdir -m 777 "$work/served/site"
chmod 755 "$work"
head -c "$((megabytes * 1048576))" /dev/urandom > "$work/big.bin"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
    -subj '/CN=Bench CA' -keyout "$work/ca.key" -out "$work/ca.crt" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=127.0.0.1' \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
echo "subjectAltName=IP:127.0.0.1" > "$work/ext"
openssl x509 -req -days 1 -in "$work/server.csr" -CA "$work/ca.crt" -CAkey "$work/ca.key" \
    -CAcreateserial -extfile "$work/ext" -out "$work/server.crt" 2>/dev/null

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
anon_root=$work/served
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
ftp_username=ftp
secure_chroot_dir=$work/empty
pasv_enable=YES
pasv_address=127.0.0.1
seccomp_sandbox=NO
ssl_enable=YES
ssl_ciphers=HIGH
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
require_ssl_reuse=YES
rsa_cert_file=$work/server.crt
rsa_private_key_file=$work/server.key
CONF
/usr/sbin/vsftpd "$work/vsftpd.conf" &
server=$!
sleep 0.5
export SSL_CERT_FILE="$work/ca.crt"
url="ftp://127.0.0.1:$port/site"

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

our_up= our_down= curl_up= curl_down=
for run in 1 2 3; do
    ours=$("$build/bench/ftp_transfer/ftp_transfer_bench" ftpes://127.0.0.1 "$port" anonymous x \
        "$work/big.bin" /site/ours.bin "$work/ours-back.bin" 2>"$work/ours.log") ||
        { cat "$work/ours.log" >&2; exit 1; }
    cmp "$work/big.bin" "$work/ours-back.bin"
    our_up=$(min "$our_up" "$(echo "$ours" | cut -d' ' -f2)")
    our_down=$(min "$our_down" "$(echo "$ours" | cut -d' ' -f4)")

    t0=$(now)
    curl -s --ssl-reqd --cacert "$work/ca.crt" --user anonymous:x -T "$work/big.bin" "$url/curl.bin"
    t1=$(now)
    curl -s --ssl-reqd --cacert "$work/ca.crt" --user anonymous:x -o "$work/curl-back.bin" \
        "$url/curl.bin"
    t2=$(now)
    cmp "$work/big.bin" "$work/curl-back.bin"
    curl_up=$(min "$curl_up" "$(elapsed "$t0" "$t1")")
    curl_down=$(min "$curl_down" "$(elapsed "$t1" "$t2")")
    rm -f "$work/ours-back.bin" "$work/curl-back.bin" "$work/served/site/"*.bin
done

printf 'FTPS file %d MB, best of 3\n' "$megabytes"
printf 'upload:   ours %.2f s, curl %.2f s, throughput ratio %.2f\n' "$our_up" "$curl_up" \
    "$(echo "$curl_up / $our_up" | bc -l)"
printf 'download: ours %.2f s, curl %.2f s, throughput ratio %.2f\n' "$our_down" "$curl_down" \
    "$(echo "$curl_down / $our_down" | bc -l)"
