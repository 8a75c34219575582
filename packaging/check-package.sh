#!/bin/bash
# Installs the Debian package on this machine as a user would, runs what it
# installed, and removes it again, checking that nothing of it is left.
# It installs for real: run it as root on a machine meant for it (CI).
# Usage: check-package.sh <lumo-watermark_VERSION_ARCH.deb>
set -euo pipefail

deb=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/..")
app_id=io.github.lumowatermark.LumoWatermark
export DEBIAN_FRONTEND=noninteractive

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() { echo "== $*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step "package $(basename "$deb")"
name=$(dpkg-deb -f "$deb" Package)_$(dpkg-deb -f "$deb" Version)_$(dpkg-deb -f "$deb" Architecture).deb
[ "$(basename "$deb")" = "$name" ] || fail "the package is named $(basename "$deb"), not $name"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "no library dependencies declared: $(dpkg-deb -f "$deb" Depends)"

step "install"
apt-get install -y --no-install-recommends "$deb"
dpkg-query -L lumo-watermark > "$work/files"

step "the batch command converts a picture"
mkdir "$work/pictures"
convert -size 64x48 gradient:blue-yellow "$work/pictures/sky.jpg"
lumo-batch --version
lumo-batch --type png --text Check "$work/pictures"
file "$work/pictures/converted/sky.png" | grep -q 'PNG image data, 64 x 48' ||
    fail "no 64 x 48 PNG written: $(file "$work/pictures/converted/sky.png")"

step "the window starts from the menu entry's launcher"
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$app_id.desktop")
launcher=$(command -v "${exec_line%% *}") || fail "the menu entry's program $exec_line is not on the PATH"
"$source_dir/tests/app_smoke_xvfb.sh" "$launcher" launcher

step "the window finds its help pages"
for page in watermark.htm en_watermark.htm; do
    [ -f "$(dirname "$(command -v lumo-watermark)")/../share/lumo-watermark/doc/$page" ] || fail "help page $page missing"
done

step "menu entry, icon and description"
report=$(desktop-file-validate "/usr/share/applications/$app_id.desktop" 2>&1) && [ -z "$report" ] ||
    fail "desktop-file-validate: $report"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
icon=$(sed -n 's/^Icon=//p' "/usr/share/applications/$app_id.desktop")
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon"
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"

step "manual pages"
for page in lumo-watermark lumo-batch; do
    errors=$(MANWIDTH=80 man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>&1 > "$work/$page.txt") && [ -z "$errors" ] ||
        fail "man -l $page: $errors"
    grep -q SYNOPSIS "$work/$page.txt" || fail "man -l $page shows no page"
done

step "bash completion"
words=$(bash -c 'source /usr/share/bash-completion/bash_completion
    _completion_loader lumo-batch
    COMP_WORDS=(lumo-batch --ty) COMP_CWORD=1 COMP_LINE="lumo-batch --ty" COMP_POINT=15
    _lumo_batch lumo-batch --ty lumo-batch
    echo "${COMPREPLY[*]}"')
[ "$words" = --type ] || fail "completing --ty gave '$words'"

step "purge"
apt-get purge -y lumo-watermark
if dpkg-query -W -f='${Status}\n' lumo-watermark 2> /dev/null | grep -q 'ok installed'; then
    fail "still installed"
fi
left=0
while read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        # A folder stays when another package owns it too.
        dpkg-query -S "$path" > /dev/null 2>&1 && continue
    fi
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path" >&2
        left=1
    fi
done < "$work/files"
[ "$left" = 0 ] || fail "the package left files behind"
echo "PASS: the package installs, runs and goes without a trace"
