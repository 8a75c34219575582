#!/bin/bash
# Times lumo-batch against the tools people would use instead (ImageMagick,
# GraphicsMagick, libvips) and against the floor of decoding plus encoding
# alone, on a generated photo-like test set: 20 JPEGs of 4000x3000 and 20 of
# 1920x1080. Two workloads, both with red +20, brightness +10, the default
# watermark ("Lumo Watermark", 40 pt at 96 dpi = 53 px, black at alpha 100,
# bottom right) and JPEG quality 100 with 4:4:4 sampling:
#   (a) 160x120 output (the top-left region of that shape, scaled down)
#   (b) the source's own size
# Prints, per workload and picture size, the median over REPEATS runs of the
# seconds per picture of each tool and its ratio to lumo-batch. Every tool
# runs once per round, in turn, so background load falls on all alike.
#
# Environment: LUMO_BATCH (the program; default build/release/cli/lumo-batch,
# built when missing), BENCH_DIR (test set and outputs; default
# /tmp/lumo-bench), REPEATS (default 3).
# Not a test: CI does not run it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
work=${BENCH_DIR:-/tmp/lumo-bench}
repeats=${REPEATS:-3}
lumo=${LUMO_BATCH:-$repo/build/release/cli/lumo-batch}
count=20
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
text="Lumo Watermark"
# Another convert may stand first on PATH.
im_mogrify=/usr/bin/mogrify-im6.q16
im_convert=/usr/bin/convert-im6.q16

install_peers() {
    local packages="imagemagick graphicsmagick libvips-tools libjpeg-turbo-progs fonts-dejavu-core"
    local missing="" p
    for p in $packages; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
    done
    [ -z "$missing" ] && return
    if [ "$(id -u)" = 0 ]; then
        apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install -y$missing"
        exit 1
    fi
}

build_lumo() {
    [ -x "$lumo" ] && return
    cmake -S "$repo" -B "$repo/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$repo/build/release" --target lumo-batch -j "$(nproc)"
}

. "$here/testset.sh"

# Each tool: $1 workload (a or b), $2 source folder, $3 output folder.

run_lumo_jobs1() { run_lumo "$1" "$2" "$3" --jobs 1; }

run_lumo() {
    local workload=$1 src=$2
    shift 3
    local size=()
    [ "$workload" = a ] && size=(--size 160x120)
    LANG=C.UTF-8 LC_ALL=C.UTF-8 "$lumo" --quiet --overwrite "${size[@]}" --red 20 --brightness 10 "$@" "$src"
}

# Decoding alone plus encoding alone: each picture decoded (for (a) at the
# decoder's 1/8 scale, the least any tool can decode to reach 160x120) and
# its output-sized picture encoded, the latter read from a PPM made before
# the clock starts.
run_floor() {
    local workload=$1 src=$2 out=$3 f name scale=()
    [ "$workload" = a ] && scale=(-scale 1/8)
    for f in "$src"/*.jpg; do
        name=$(basename "$f" .jpg)
        djpeg "${scale[@]}" "$f" > /dev/null
        cjpeg -quality 100 -sample 1x1 "$work/ppm/$workload/$name.ppm" > "$out/$name.jpg"
    done
}

prepare_floor() {
    local set=$1 f name
    mkdir -p "$work/ppm/a" "$work/ppm/b"
    for f in "$work/src/$set"/*.jpg; do
        name=$(basename "$f" .jpg)
        [ -s "$work/ppm/b/$name.ppm" ] || djpeg "$f" > "$work/ppm/b/$name.ppm"
        [ -s "$work/ppm/a/$name.ppm" ] ||
            "$im_convert" "$f" -resize '160x120^' -gravity NorthWest -extent 160x120 "$work/ppm/a/$name.ppm"
    done
}

# ImageMagick at its best: mogrify over the folder, and for (a) the JPEG
# decoder told the size needed (twice the output).
run_imagemagick() {
    local workload=$1 src=$2 out=$3 geometry=()
    [ "$workload" = a ] && geometry=(-define jpeg:size=320x240 -resize '160x120^' -gravity NorthWest -extent 160x120)
    "$im_mogrify" -path "$out" "${geometry[@]}" \
        -channel R -evaluate multiply 1.2 +channel -evaluate add 10% \
        -font "$font" -pointsize 53 -fill 'rgba(0,0,0,0.39)' -gravity SouthEast -annotate +0+0 "$text" \
        -quality 100 -sampling-factor 1x1 "$src"/*.jpg
}

# GraphicsMagick likewise: mogrify, and -size before the input for (a).
run_graphicsmagick() {
    local workload=$1 src=$2 out=$3 geometry=()
    [ "$workload" = a ] && geometry=(-size 320x240 -resize '160x120^' -gravity NorthWest -extent 160x120)
    (cd "$src" && gm mogrify -output-directory "$out" "${geometry[@]}" \
        -operator Red Multiply 1.2 -operator All Add 10% \
        -font "$font" -pointsize 53 -fill '#00000064' -gravity SouthEast -draw "text 0,0 '$text'" \
        -quality 100 -sampling-factor 1x1 ./*.jpg)
}

# libvips has no text drawing on its command line and chains commands only
# through files, so its figures leave out the watermark, and for (a) the
# colour step too: they are the least vips would take.
run_vips() {
    local workload=$1 src=$2 out=$3 f
    if [ "$workload" = a ]; then
        vipsthumbnail -s 160x120 --smartcrop low -o "$out/%s.jpg[Q=100,no_subsample]" "$src"/*.jpg
    else
        for f in "$src"/*.jpg; do
            vips linear --uchar "$f" "$out/$(basename "$f")[Q=100,no_subsample]" "1.2 1 1" "25.5 25.5 25.5"
        done
    fi
}

tools=(lumo_jobs1 lumo floor imagemagick graphicsmagick vips)
label() {
    case $1 in
        lumo_jobs1) echo "lumo-batch --jobs 1" ;;
        lumo) echo "lumo-batch ($(nproc) jobs)" ;;
        floor) echo "floor: djpeg + cjpeg" ;;
        imagemagick) echo "ImageMagick mogrify" ;;
        graphicsmagick) echo "GraphicsMagick mogrify" ;;
        vips) echo "libvips (see note)" ;;
    esac
}

# Seconds per picture of one run of one tool.
time_one() {
    local tool=$1 workload=$2 src=$3 out=$work/out/$1 start end
    rm -rf "$out" "$src/converted"
    mkdir -p "$out"
    start=$(date +%s.%N)
    "run_$tool" "$workload" "$src" "$out" > /dev/null
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v n=$count 'BEGIN { printf "%.4f\n", (e - s) / n }'
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure() {
    local workload=$1 set=$2 src=$work/src/$2 round tool
    local -A times
    cat "$src"/*.jpg > /dev/null
    for round in $(seq "$repeats"); do
        for tool in "${tools[@]}"; do
            times[$tool]+="$(time_one "$tool" "$workload" "$src") "
        done
    done
    local title="(b) source size"
    [ "$workload" = a ] && title="(a) 160x120"
    echo
    echo "Workload $title, $set: median of $repeats runs, $count pictures"
    printf '%-26s %12s %16s %16s\n' tool s/picture "ratio to -j 1" "ratio to default"
    local one all t
    one=$(echo ${times[lumo_jobs1]} | tr ' ' '\n' | median)
    all=$(echo ${times[lumo]} | tr ' ' '\n' | median)
    for tool in "${tools[@]}"; do
        t=$(echo ${times[$tool]} | tr ' ' '\n' | median)
        printf '%-26s %12s %16s %16s\n' "$(label "$tool")" "$t" \
            "$(awk -v t="$t" -v l="$one" 'BEGIN { printf "%.2f", t / l }')" \
            "$(awk -v t="$t" -v l="$all" 'BEGIN { printf "%.2f", t / l }')"
    done
}

install_peers
build_lumo
generate_set 12mp 4000x3000
generate_set 2mp 1920x1080
prepare_floor 12mp
prepare_floor 2mp
for workload in a b; do
    for set in 12mp 2mp; do
        measure "$workload" "$set"
    done
done
echo
echo "Note: libvips draws no watermark (its command line has no text drawing); for (a) it skips the colour step too."
