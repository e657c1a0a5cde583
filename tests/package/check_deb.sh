#!/usr/bin/env bash
# check_deb.sh BUILD_DIR SOURCE_DIR: builds the .deb of BUILD_DIR and checks it.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/out/veltrane_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/veltrane /usr/bin/veltrane-sync /usr/share/veltrane/FtpServ.txt \
    /usr/share/veltrane/NtpServ.txt /usr/share/applications/com.brackenby.Veltrane.desktop \
    /usr/share/metainfo/com.brackenby.Veltrane.metainfo.xml \
    /usr/share/mime/packages/veltrane-site.xml /usr/share/man/man1/veltrane.1.gz \
    /usr/share/icons/hicolor/scalable/apps/veltrane.svg \
    /usr/share/icons/hicolor/256x256/apps/veltrane.png /usr/share/doc/veltrane/copyright; do
    grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libcurl4 libqt6core6 libqt6widgets6; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
if command -v lintian >/dev/null; then
    lintian "$deb" >"$work/lintian.log" 2>&1 || true
    if grep -q '^E:' "$work/lintian.log"; then
        cat "$work/lintian.log" >&2
        fail "lintian reports errors"
    fi
fi

root=$work/unpacked
dpkg-deb -x "$deb" "$root"
file "$root/usr/bin/veltrane-sync" | grep -q ', stripped' || fail "veltrane-sync is not stripped"
desktop-file-validate "$root/usr/share/applications/com.brackenby.Veltrane.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.brackenby.Veltrane.metainfo.xml" \
    >/dev/null

# Installed on PATH, the program cannot write beside itself: its log goes to the XDG state
# folder of the user, and the server lists come from share/veltrane.
home=$work/home
mkdir -p "$home"
HOME=$home XDG_STATE_HOME='' "$source/scripts/demo" "$root/usr/bin/veltrane-sync" \
    >"$work/demo.log" 2>&1 || { cat "$work/demo.log" >&2; fail "the installed veltrane-sync"; }
ls "$home"/.local/state/veltrane/Log/sample*.txt >/dev/null 2>&1 ||
    { cat "$work/demo.log" >&2; fail "no transfer log in the XDG state folder"; }
[ ! -e "$root/usr/Log" ] || fail "the installed program wrote beside itself"
echo "PackageDeb: $(basename "$deb") checked"
