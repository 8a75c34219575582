#!/bin/bash
# Starts the real program under a real X server in an empty folder, waits for
# the first preview and checks on a screenshot that the source box shows the
# demonstration picture inside its red outline at the expected client pixels.
# Given "launcher", the program is the menu entry's launcher: the window's
# files must then appear in $XDG_DATA_HOME/lumo-watermark, none where it
# was started.
# Usage: app_smoke_xvfb.sh <lumo-watermark> | app_smoke_xvfb.sh <lumo-watermark-launcher> launcher
set -euo pipefail

program=$(realpath "$1")
kind=${2:-window}

if [ -z "${LUMO_SMOKE_INSIDE:-}" ]; then
    for tool in xvfb-run xdotool import convert compare; do
        if ! command -v "$tool" > /dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
    export LUMO_SMOKE_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$program" "$kind"
fi

work=$(mktemp -d)
pid=
finish() {
    if [ -n "$pid" ] && kill -0 "$pid" 2> /dev/null; then
        kill "$pid"
        wait "$pid" || true
    fi
    rm -rf "$work"
}
trap finish EXIT
cd "$work"
export XDG_DATA_HOME=$work/data
files=.
if [ "$kind" = launcher ]; then
    files=$XDG_DATA_HOME/lumo-watermark
fi

fail() {
    echo "FAIL: $*"
    cp -f shot.png "${TMPDIR:-/tmp}/lumo-smoke-failure.png" 2> /dev/null || true
    exit 1
}

# One pixel of the screenshot as "r,g,b".
pixel() {
    convert shot.png -crop "1x1+$1+$2" -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# Under AddressSanitizer: the X keyboard library hands strndup names without a
# terminator, which the strict string check reports although strndup stops at n.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
QT_QPA_PLATFORM=xcb "$program" &
pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Lumo' | head -n 1) || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 576 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 800x576"

# Client pixel (x, y) on the screen.
sx() { echo $((X + $1)); }
sy() { echo $((Y + $1)); }

# The first preview has arrived once the middle of the source box is no longer white.
for attempt in $(seq 1 120); do
    import -window root shot.png
    [ "$(pixel "$(sx 600)" "$(sy 130)")" != "255,255,255" ] && break
    [ "$attempt" = 120 ] && fail "no preview in the source box"
    sleep 0.5
done

[ -f "$files/Demo.jpg" ] || fail "Demo.jpg was not written into $files"

for point in "439 9" "760 9" "439 250" "760 250" "600 9" "600 250" "439 130" "760 130"; do
    read -r x y <<< "$point"
    [ "$(pixel "$(sx "$x")" "$(sy "$y")")" = "255,0,0" ] || fail "outline pixel ($x, $y) is $(pixel "$(sx "$x")" "$(sy "$y")")"
done
for point in "438 130" "600 8"; do
    read -r x y <<< "$point"
    [ "$(pixel "$(sx "$x")" "$(sy "$y")")" != "255,0,0" ] || fail "red outside the outline at ($x, $y)"
done

convert shot.png -crop "320x240+$(sx 440)+$(sy 10)" +repage box.png
# compare prints the absolute and, in brackets, the normalised root-mean-square error.
difference=$(compare -metric RMSE box.png "$files/Demo.jpg" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.02) }' || fail "source box differs from Demo.jpg (RMSE $difference)"

# Escape closes the window and saves the settings.
xdotool windowfocus --sync "$window" key Escape
for attempt in $(seq 1 60); do
    kill -0 "$pid" 2> /dev/null || break
    [ "$attempt" = 60 ] && fail "the program did not close on Escape"
    sleep 0.5
done
wait "$pid" || fail "the program ended with status $?"
pid=
[ "$(stat -c %s "$files/settings.dat" 2> /dev/null)" = 3120 ] || fail "$files/settings.dat is not 3120 bytes"
if [ "$kind" = launcher ]; then
    for name in Demo.jpg settings.dat; do
        [ ! -e "$name" ] || fail "the launcher left $name in the folder it was started from"
    done
fi
echo "PASS: preview of Demo.jpg at the expected place (RMSE $difference)"
