# Sourced by the download benchmarks: builds pixtrawl-cli and the picture server, serves
# generated pictures from 127.0.0.1 and times downloaders on their list side by side.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
work=$(mktemp -d)
servers=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null || true; wait "$s" 2>/dev/null || true; done; rm -rf "$work"' EXIT
cmake --build "$build" --target pixtrawl-cli pixtrawl-picture-server > "$work/build.log" || {
    cat "$work/build.log" >&2
    exit 1
}
cli=$build/cli/pixtrawl-cli

# serve COUNT SIZE DELAY_MS LIST: starts a server of COUNT pictures of SIZE bytes, each
# answered after DELAY_MS, and writes their addresses into LIST.
serve() {
    local count=$1 size=$2 delay=$3 list=$4 portfile
    portfile=$(mktemp -p "$work")
    "$build/tests/download/pixtrawl-picture-server" "$count" "$size" "$delay" > "$portfile" &
    servers+=($!)
    until [ -s "$portfile" ]; do
        kill -0 "${servers[-1]}" # stops the script if the server died
        sleep 0.05
    done
    local port
    port=$(head -n 1 "$portfile")
    for ((i = 0; i < count; i++)); do echo "http://127.0.0.1:$port/pics/$i.jpg"; done > "$list"
}

# measure NAME FOLDER LIST COUNT RUNS COMMAND...: runs the command RUNS times with LIST on
# standard input into a fresh FOLDER, checks that COUNT pictures arrived, and prints NAME
# with the median wall time; the median is also left in $median.
measure() {
    local name=$1 folder=$2 list=$3 count=$4 runs=$5
    shift 5
    local times=()
    for ((run = 0; run < runs; run++)); do
        rm -rf "$folder"
        mkdir -p "$folder"
        local start end saved
        start=$(date +%s%N)
        "$@" < "$list" > /dev/null
        end=$(date +%s%N)
        times+=("$(awk -v ns=$((end - start)) 'BEGIN{ printf "%.3f", ns / 1e9 }')")
        saved=$(find "$folder" -type f -name '*.jpg' | wc -l)
        [ "$saved" -eq "$count" ] || { echo "$name saved $saved of $count pictures" >&2; exit 1; }
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    printf '%-34s %7s s  %8s pictures/s\n' "$name" "$median" \
        "$(awk -v n="$count" -v s="$median" 'BEGIN{ if (s > 0) printf "%.0f", n/s; else print "-" }')"
}

# ratio A B: A / B with two decimals
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ printf "%.2f", a / b }'; }
