#!/usr/bin/env bash
# check_setup.sh SETUP UNINSTAL: installs with `setup --unattended` into a throwaway home, checks what
# it made, installs again over it, uninstalls, and compares the home with what it was before.
set -euo pipefail
setup=$1
uninstal=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
unset VELTRANE_SETTINGS XDG_STATE_HOME XDG_CACHE_HOME
# uninstal's temporary copy goes here, where no other run's copy can be mistaken for it.
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
mkdir -p "$HOME/.local/share/applications/Other"
snapshot() { (cd "$HOME" && find . | LC_ALL=C sort); }
snapshot >"$work/before"

# A folder with a blank and a quote, and a Japanese group name, reach the menu files escaped.
folder="$HOME/My \"Apps\"/Veltrane"
group="ベルトレーン"
"$setup" --unattended --folder "$folder" --group "$group" >"$work/setup.log" 2>&1 ||
    { cat "$work/setup.log" >&2; fail "setup --unattended"; }
for line in "ﾌﾟﾛｸﾞﾗﾑをｺﾋﾟｰ中..." "ｸﾞﾙｰﾌﾟの登録中..." "無事ｾｯﾄｱｯﾌﾟが完了しました。"; do
    grep -qF "$line" "$work/setup.log" || fail "no progress line $line"
done
for f in Program/veltrane Program/veltrane-sync Program/uninstal Program/FtpServ.txt \
    Program/NtpServ.txt Program/guide/index.html MySite/MYSITE.TXT "MySite/サンプル.vlt" Log/LOG.TXT Cache/CACHE.TXT \
    Etc/.htaccess; do
    [ -f "$folder/$f" ] || fail "$f was not installed"
done
[ -d "$folder/Redist" ] || fail "no Redist folder"
"$folder/Program/veltrane-sync" --show "$folder/MySite/サンプル.vlt" | grep -q ftp.example.com ||
    fail "the sample site document does not read"
entries=$(ls "$XDG_DATA_HOME/applications/$group"/*.desktop)
[ -f "$XDG_DATA_HOME/applications/$group/help.desktop" ] || fail "no help entry"
desktop-file-validate $entries "$XDG_DATA_HOME/desktop-directories/veltrane-$group.directory"
grep -qF "Exec=\"$(printf '%s' "$folder" | sed 's/\\/\\\\\\\\/g; s/"/\\\\"/g')/Program/veltrane\" %f" \
    "$XDG_DATA_HOME/applications/$group/veltrane.desktop" || fail "Exec is not quoted"
grep -qF "<Name>$group</Name>" "$XDG_CONFIG_HOME/menus/applications-merged/veltrane-$group.menu"
grep -q 'application/x-veltrane-site:\*\.vlt' "$XDG_DATA_HOME/mime/globs2" || fail "no MIME type"
settings=$XDG_CONFIG_HOME/Brackenby/Veltrane.conf
grep -q '^InstallPath=' "$settings" || fail "no InstallPath"
grep -q 'UninstallString=' "$settings" || fail "no uninstall entry"

# Over an installation: payload files are replaced, the user's own files stay, and so does a
# sample site the user filled in.
echo mine >"$folder/MySite/mine.vlt"
echo changed >"$folder/Program/FtpServ.txt"
echo filled >>"$folder/MySite/サンプル.vlt"
"$setup" --unattended >/dev/null 2>&1 || fail "setup over an installation"
[ "$(cat "$folder/MySite/mine.vlt")" = mine ] || fail "the user's site document was lost"
grep -q filled "$folder/MySite/サンプル.vlt" || fail "the filled-in sample site was replaced"
! grep -q changed "$folder/Program/FtpServ.txt" || fail "a payload file was not replaced"

# Unattended, the user's own file is kept (and named); everything setup wrote goes.
"$folder/Program/uninstal" --unattended >"$work/uninstal.log" 2>&1 ||
    { cat "$work/uninstal.log" >&2; fail "uninstal --unattended"; }
grep -qF "mine.vlt" "$work/uninstal.log" || fail "the kept file is not named"
[ -f "$folder/MySite/mine.vlt" ] || fail "uninstal removed a file setup did not write"
[ -f "$folder/MySite/サンプル.vlt" ] || fail "uninstal removed a file the user changed"
rm "$folder/MySite/mine.vlt" "$folder/MySite/サンプル.vlt"
rmdir "$folder/MySite" "$folder" "$HOME/My \"Apps\""
snapshot >"$work/after"
diff "$work/before" "$work/after" || fail "uninstal left something behind"
left=$(find "$TMPDIR" -maxdepth 1 -name '~*')
[ -z "$left" ] || fail "the temporary copy stayed: $left"

# Nothing is recorded any more: a second uninstallation says so and fails.
if "$uninstal" --unattended >"$work/again.log" 2>&1; then fail "a second uninstal succeeded"; fi
grep -qF "ｾｯﾄｱｯﾌﾟ先の情報がないのでｱﾝｲﾝｽﾄｰﾙを続行できません。" "$work/again.log" ||
    fail "no message for a missing installation"
snapshot >"$work/after"
diff "$work/before" "$work/after" || fail "a failed uninstal wrote something"
echo "SetupUnattended: checked"
