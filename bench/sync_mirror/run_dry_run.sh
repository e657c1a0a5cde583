#!/usr/bin/env bash
# The local walk of an unchanged site: a generated site is mirrored once to vsftpd on loopback,
# so that the host-listing cache is valid and a dry run asks the host for nothing; then
# veltrane-sync --dry-run and find SITE -printf '%s %T@ %p\n' are each timed as a whole process,
# alternated round by round, and the medians printed with their ratio, then the system calls per
# local entry of one dry run (strace -f -c):
#   bench/sync_mirror/run_dry_run.sh [--files F] [--folders D] [--rounds R] [BUILD_DIR]
# The site has 20,000 files in 2,000 folders unless told otherwise. Needs root (vsftpd drops to
# the user "ftp") and, installed by hand once: apt-get install vsftpd strace bc
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ftpd_common.sh"
files=20000 folders=2000 rounds=5
while [ $# -gt 0 ]; do
    case $1 in
    --files) files=$2; shift ;;
    --folders) folders=$2; shift ;;
    --rounds) rounds=$2; shift ;;
    *) break ;;
    esac
    shift
done
sync=$(veltrane_sync "${1:-}")
need_tools /usr/sbin/vsftpd strace bc

python3 "$here/make_site.py" tree "$work/site" "$files" "$folders"
start_server veltrane
python3 "$here/make_site.py" document "$work/site.vlt" "$work/site" "$port_veltrane" anonymous \
    +0.0 /site 0 1
printf '[SyncProp]\nEnableLoging=0\n' >"$work/settings.conf"
export VELTRANE_SETTINGS="$work/settings.conf" VELTRANE_PASSWORD=bench@

seconds "$sync" -q --yes "$work/site.vlt" >/dev/null
diff -r -x '*.cache' -x '*.lock' "$work/site" "$work/veltrane-root/site" >/dev/null ||
    { echo "the mirror differs from the site" >&2; exit 1; }
entries=$(find "$work/site" | wc -l)

dry_run() { "$sync" -q --yes --dry-run "$work/site.vlt"; }
walk() { find "$work/site" -printf '%s %T@ %p\n' >/dev/null; }
: >"$work/veltrane.log"
dv=() fv=()
for round in $(seq "$rounds"); do
    alternate "$round" dv dry_run fv walk
done
[ "$(listings veltrane)" = 0 ] || { echo "a dry run listed the host: the cache was not used" >&2; exit 1; }
d=$(median "${dv[@]}") f=$(median "${fv[@]}")
echo "site: $files files in $folders folders ($entries entries); vsftpd; cache valid; medians of $rounds rounds"
printf '  dry run %6.3fs  find %6.3fs  ratio %s  (rounds: %s / %s)\n' "$d" "$f" "$(ratio "$d" "$f")" \
    "${dv[*]}" "${fv[*]}"

# strace -c: "% time, seconds, usecs/call, calls, [errors,] syscall"; the calls that read the
# file system, per entry, the failing ones in brackets.
strace -f -c -o "$work/strace.txt" "$sync" -q --yes --dry-run "$work/site.vlt" >/dev/null 2>&1
printf '  system calls per entry of one dry run:'
awk -v n="$entries" '
    $NF ~ /^(statx|newfstatat|fstat|stat|lstat|getxattr|lgetxattr|readlink|openat|getdents64)$/ {
        errors = NF == 6 ? $5 : 0
        printf "  %s %.2f", $NF, $4 / n
        if (errors > 0) printf " (%.2f failing)", errors / n
    }
    $NF == "total" { total = $4 }
    END { printf "  all %.2f\n", total / n }' "$work/strace.txt"
