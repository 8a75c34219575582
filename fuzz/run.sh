#!/bin/bash
# Builds fuzz_picture with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) and runs it for the given number of seconds (default 600),
# seeded with the picture corpus and a few pictures of the formats the corpus
# lacks. What it finds goes to build/fuzz/findings/; the growing input set
# stays in build/fuzz/inputs/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=build/fuzz
corpus=${LUMO_CORPUS_DIR:-tests/data}

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_FUZZ=ON > /dev/null
cmake --build "$build" --target fuzz_picture -j "${JOBS:-2}"

seeds="$build/seeds"
mkdir -p "$seeds" "$build/inputs" "$build/findings"
if [ -d "$corpus" ]; then
    find "$corpus" -type f \( -name '*.png' -o -name '*.bmp' \) -exec cp -n {} "$seeds/" \;
fi
if command -v convert > /dev/null && [ ! -e "$seeds/exif6.jpg" ]; then
    convert -size 37x23 plasma:fractal -seed 5 "$seeds/plasma.png"
    convert "$seeds/plasma.png" -quality 90 "$seeds/baseline.jpg"
    convert "$seeds/plasma.png" -interlace JPEG "$seeds/progressive.jpg"
    convert "$seeds/plasma.png" -orient RightTop "$seeds/exif6.jpg"
    convert "$seeds/plasma.png" -colorspace CMYK "$seeds/cmyk.jpg"
    convert "$seeds/plasma.png" "$seeds/plain.gif"
    convert "$seeds/plasma.png" -interlace GIF "$seeds/interlaced.gif"
    convert "$seeds/plasma.png" -compress LZW "$seeds/lzw.tiff"
    convert "$seeds/plasma.png" -compress None -define tiff:tile-geometry=16x16 "$seeds/tiled.tiff"
    convert "$seeds/plasma.png" -interlace plane "$seeds/planar.tiff"
    convert "$seeds/plasma.png" -orient BottomLeft "$seeds/orient4.tiff"
fi

# Leaks that fontconfig keeps for the whole process are not findings.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# A picture may take up to 1 GiB by design; a single allocation beyond that is a finding.
"$build/fuzz/fuzz_picture" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=6144 -malloc_limit_mb=1300 \
    -artifact_prefix="$build/findings/" -print_final_stats=1 "$build/inputs" "$seeds"
