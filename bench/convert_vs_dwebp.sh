#!/usr/bin/env bash
# Converting COUNT (200) WebP pictures of SIDE×SIDE (800) pixels to JPEG at quality 92
# without chroma subsampling: the download's save step (pixtrawl-convert-bench, one
# picture after the other as a run saves them) against dwebp | cjpeg and against
# libvips's own command line in a shell loop, on the same files. Prints the median wall
# time of three runs and the highest peak memory of each.
set -euo pipefail
count=${1:-200}
side=${2:-800}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" time webp libjpeg-turbo-progs libvips-tools
cmake --build "$build" --target pixtrawl-convert-bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
# Photographic enough to cost what a product picture costs: noise over a gradient.
vips gaussnoise "$work/noise.v" "$side" "$side" --mean 128 --sigma 40
vips xyz "$work/xy.v" "$side" "$side"
vips bandjoin "$work/xy.v $work/noise.v" "$work/xyn.v"
vips cast "$work/xyn.v" "$work/base.png" uchar
for i in $(seq 0 $((count - 1))); do
    vips webpsave "$work/base.png" "$work/in/$i.webp" --Q $((70 + i % 25))
done
files=("$work"/in/*.webp)

run_pixtrawl() { rm -rf "$work/out" && mkdir "$work/out" && "$build/bench/pixtrawl-convert-bench" "$work/out" "${files[@]}"; }
run_dwebp_cjpeg() {
    rm -rf "$work/out" && mkdir "$work/out"
    for f in "${files[@]}"; do
        dwebp -quiet "$f" -ppm -o - | cjpeg -quality 92 -sample 1x1 -optimize > "$work/out/$(basename "$f" .webp).jpg"
    done
}
run_vips() {
    rm -rf "$work/out" && mkdir "$work/out"
    for f in "${files[@]}"; do
        vips jpegsave "$f" "$work/out/$(basename "$f" .webp).jpg" --Q 92 --optimize-coding
    done
}

measure() {
    local name=$1; shift
    local times=() peak=0
    for _ in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$work/time" bash -c "$(declare -f "$@"); work='$work'; build='$build'; files=($(printf "'%s' " "${files[@]}")); $*"
        read -r seconds kb < "$work/time"
        times+=("$seconds")
        (( kb > peak )) && peak=$kb
    done
    local converted
    converted=$(find "$work/out" -name '*.jpg' | wc -l)
    printf '%-30s %8s s %10s KB peak  %s JPEG\n' "$name" "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)" "$peak" "$converted"
}

echo "$count WebP pictures of ${side}x${side}, to JPEG quality 92 (4:4:4):"
measure "pixtrawl (save step)" run_pixtrawl
measure "dwebp | cjpeg loop" run_dwebp_cjpeg
measure "vips jpegsave loop" run_vips
