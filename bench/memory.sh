#!/bin/bash
# Peak memory and time of lumo-batch converting 20 photo-like 4000x3000
# JPEGs at their own size (red +20, brightness +10, the default watermark,
# JPEG quality 100, 4:4:4), with --jobs 1 and --jobs 2, measured by
# /usr/bin/time (maximum resident set size of the process). With
# LUMO_BATCH_BEFORE set to another build, prints it beside this one.
#
# Environment: LUMO_BATCH (default build/release/cli/lumo-batch),
# LUMO_BATCH_BEFORE (optional), BENCH_DIR (test set and outputs; default
# /tmp/lumo-bench, shared with peers.sh).
# Not a test: CI does not run it. Needs imagemagick for the test set.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
work=${BENCH_DIR:-/tmp/lumo-bench}
lumo=${LUMO_BATCH:-$repo/build/release/cli/lumo-batch}
count=20
im_convert=/usr/bin/convert-im6.q16

. "$here/testset.sh"

# Prints "peak-MB seconds" of one run.
run() {
    local program=$1 jobs=$2 src=$work/src/12mp report
    rm -rf "$src/converted"
    report=$(mktemp)
    LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/time -f '%M %e' -o "$report" \
        "$program" --quiet --overwrite --jobs "$jobs" --red 20 --brightness 10 "$src" > /dev/null
    awk '{ printf "%.1f %.2f\n", $1 / 1024, $2 }' "$report"
    rm -f "$report"
}

measure() {
    local name=$1 program=$2 one two
    one=$(run "$program" 1)
    two=$(run "$program" 2)
    read -r rss1 time1 <<< "$one"
    read -r rss2 time2 <<< "$two"
    printf '%-10s %14s %14s %12s %12s %18s\n' "$name" "$rss1" "$rss2" "$time1" "$time2" \
        "$(awk -v a="$time1" -v b="$time2" 'BEGIN { printf "%.2f", a / b }')"
}

generate_set 12mp 4000x3000
cat "$work/src/12mp"/*.jpg > /dev/null
echo "12-megapixel same-size set, $count pictures"
printf '%-10s %14s %14s %12s %12s %18s\n' build "peak MB -j 1" "peak MB -j 2" "s -j 1" "s -j 2" "speed-up -j 2"
[ -n "${LUMO_BATCH_BEFORE:-}" ] && measure before "$LUMO_BATCH_BEFORE"
measure this "$lumo"
