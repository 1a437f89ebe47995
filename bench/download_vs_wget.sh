#!/usr/bin/env bash
# pixtrawl-cli download against wget on the same list of COUNT pictures of SIZE bytes
# served from 127.0.0.1, side by side: median wall time of five runs each.
# Usage: bench/download_vs_wget.sh [COUNT [SIZE]]   (defaults 300 and 30720)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
count=${1:-300}
size=${2:-30720}
"$root/scripts/install-deps.sh" wget
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
work=$(mktemp -d)
cmake --build "$build" --target pixtrawl-cli pixtrawl-picture-server > "$work/build.log" || {
    cat "$work/build.log" >&2
    rm -rf "$work"
    exit 1
}
"$build/tests/download/pixtrawl-picture-server" "$count" "$size" > "$work/port" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
until [ -s "$work/port" ]; do
    kill -0 "$server" # stops the script if the server died
    sleep 0.05
done
port=$(head -n 1 "$work/port")
for ((i = 0; i < count; i++)); do echo "http://127.0.0.1:$port/pics/$i.jpg"; done > "$work/list"

measure() { # name, folder, command...: prints "name median_seconds pictures/s"
    local name=$1 folder=$2; shift 2
    local times=()
    for _ in 1 2 3 4 5; do
        rm -rf "$folder"
        mkdir -p "$folder"
        local start end
        start=$(date +%s%N)
        "$@" < "$work/list" > /dev/null
        end=$(date +%s%N)
        times+=("$(awk -v ns=$((end - start)) 'BEGIN{ printf "%.3f", ns / 1e9 }')")
        local saved
        saved=$(find "$folder" -type f -name '*.jpg' | wc -l)
        [ "$saved" -eq "$count" ] || { echo "$name saved $saved of $count pictures" >&2; exit 1; }
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
    printf '%-22s %6s s  %8s pictures/s\n' "$name" "$median" "$(awk -v n="$count" -v s="$median" 'BEGIN{ if (s > 0) printf "%.0f", n/s; else print "-" }')"
}

echo "input: $count pictures of $size bytes from 127.0.0.1, one at a time"
measure "pixtrawl-cli download" "$work/pixtrawl" "$build/cli/pixtrawl-cli" download --to "$work/pixtrawl" --date-stamp bench
measure "wget -q -i LIST -P DIR" "$work/wget" wget -q -i "$work/list" -P "$work/wget"
