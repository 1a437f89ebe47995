# Sourced by the benchmark scripts: builds what they run, makes a work folder, and
# measures commands side by side.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" time
"$root/scripts/build.sh" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure NAME INPUT COMMAND...: prints NAME, the median wall time of five runs with
# INPUT on standard input and the output into a file, and the highest peak memory.
measure() {
    local name=$1 input=$2; shift 2
    local times=() peak=0 size_kb
    size_kb=$(( $(stat -c %s "$input") / 1024 ))
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" < "$input" > "$work/out"
        read -r seconds kb < "$work/time"
        times+=("$seconds")
        (( kb > peak )) && peak=$kb
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
    printf '%-34s %8s s %10s KB peak  (%.2fx input)\n' "$name" "$median" "$peak" \
        "$(awk -v p="$peak" -v s="$size_kb" 'BEGIN{print p/s}')"
}
