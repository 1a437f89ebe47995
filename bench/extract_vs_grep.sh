#!/usr/bin/env bash
# pixtrawl-cli extract against grep on the same 32 MB page, side by side:
# median wall time of five runs and peak memory of each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
megabytes=${1:-32}
"$root/scripts/install-deps.sh" time
"$root/scripts/build.sh" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page=$work/page.html
"$build/bench/pixtrawl-make-page" "$megabytes" > "$page"
size_kb=$(( $(stat -c %s "$page") / 1024 ))

measure() { # name, command...: prints "name median_seconds peak_kb"
    local name=$1; shift
    local times=() peak=0
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" < "$page" > "$work/out"
        read -r seconds kb < "$work/time"
        times+=("$seconds")
        (( kb > peak )) && peak=$kb
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
    printf '%-22s %8s s %10s KB peak  (%.1fx input)\n' "$name" "$median" "$peak" "$(awk -v p="$peak" -v s="$size_kb" 'BEGIN{print p/s}')"
}

echo "input: $size_kb KB of generated page code"
measure "pixtrawl-cli extract" "$build/cli/pixtrawl-cli" extract
measure "grep -oE '//[^\"]*'" env LC_ALL=C grep -oE '//[^"]*'
