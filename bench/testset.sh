# Sourced by the benchmark scripts: the photo-like JPEG test sets.
# Needs work (the benchmark's folder), count and im_convert set.

# Plasma (smooth colour regions) overlaid with Gaussian noise, saved as a
# camera would (quality 90, 4:2:0), so that it compresses like a photograph.
generate_set() {
    local name=$1 size=$2 dir=$work/src/$1 i
    mkdir -p "$dir"
    for i in $(seq -w 1 $count); do
        [ -s "$dir/$name-$i.jpg" ] && continue
        "$im_convert" -size 1000x750 -seed "$i" plasma:fractal -blur 0x2 -resize "$size!" \
            \( -size "$size" -seed "$i" xc:gray50 -attenuate 0.4 +noise Gaussian \) \
            -compose overlay -composite -quality 90 -sampling-factor 2x2 "$dir/$name-$i.jpg"
    done
}
