#!/bin/bash
# Runs the menu entry's launcher with a stand-in window that reports the
# folder it was started in and its arguments, for each way the data folder
# can be given.
# Usage: launcher.sh <lumo-watermark-launcher>
set -euo pipefail

launcher=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin" "$work/home" "$work/links"
cp "$launcher" "$work/bin/lumo-watermark-launcher"
cat > "$work/bin/lumo-watermark" << 'WINDOW'
#!/bin/sh
printf '%s\n' "$PWD" "$@"
WINDOW
chmod +x "$work/bin/lumo-watermark"
ln -s "$work/bin/lumo-watermark-launcher" "$work/links/launch"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check <case> <expected folder> <XDG_DATA_HOME or "-" for unset> <launcher path> [arguments...]
check() {
    local name=$1 folder=$2 data_home=$3 path=$4
    shift 4
    local environment=(env -u XDG_DATA_HOME HOME="$work/home")
    [ "$data_home" = - ] || environment+=(XDG_DATA_HOME="$data_home")
    local output
    if ! output=$(cd "$work/home" && "${environment[@]}" "$path" "$@" 2>&1); then
        fail "$name: the launcher failed: $output"
        return
    fi
    local expected
    expected=$(printf '%s\n' "$folder" "$@")
    [ "$output" = "$expected" ] || fail "$name: the window got"$'\n'"$output"$'\n'"instead of"$'\n'"$expected"
    [ -d "$folder" ] || fail "$name: $folder was not created"
}

check "XDG_DATA_HOME given" "$work/data/lumo-watermark" "$work/data" "$work/bin/lumo-watermark-launcher"
check "XDG_DATA_HOME unset" "$work/home/.local/share/lumo-watermark" - "$work/bin/lumo-watermark-launcher"
check "XDG_DATA_HOME empty" "$work/home/.local/share/lumo-watermark" "" "$work/bin/lumo-watermark-launcher"
check "XDG_DATA_HOME relative is ignored" "$work/home/.local/share/lumo-watermark" "relative" "$work/bin/lumo-watermark-launcher"
check "blanks in the folder" "$work/my data/lumo-watermark" "$work/my data" "$work/bin/lumo-watermark-launcher"
check "started through a link" "$work/data/lumo-watermark" "$work/data" "$work/links/launch"
check "arguments passed on" "$work/data/lumo-watermark" "$work/data" "$work/bin/lumo-watermark-launcher" -style "a b"
[ ! -e "$work/home/relative" ] || fail "a relative XDG_DATA_HOME was created"

# A folder that cannot be made: the window must not start in the home folder.
touch "$work/file"
if output=$(cd "$work/home" && XDG_DATA_HOME="$work/file" HOME="$work/home" "$work/bin/lumo-watermark-launcher" 2>&1); then
    fail "the launcher started the window without its folder: $output"
fi
[ -n "$output" ] || fail "the launcher said nothing about the folder it could not make"

[ "$failures" = 0 ] || exit 1
echo "PASS"
