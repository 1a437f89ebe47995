#!/usr/bin/env bash
# Hostile input through pixtrawl-cli extract: a 64 MB page, a page of one 10 MB line,
# one 10 MB address, binary garbage, invalid GBK, invalid UTF-8 and NUL bytes. For each:
# wall time, peak memory against the input size, and whether the picture list is
# exactly what bench/hostile_input.py works out independently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_HOSTILE_BUILD_DIR:-$root/build-hostile}
"$root/scripts/install-deps.sh" time
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPIXTRAWL_BUILD_GUI=OFF -DPIXTRAWL_BUILD_TESTS=OFF -DPIXTRAWL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${PIXTRAWL_JOBS:-$(nproc)}" --target pixtrawl-cli >/dev/null
cli=$build/cli/pixtrawl-cli
pages=$root/bench/hostile_input.py

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
printf '%-14s %-6s %9s %8s %10s %7s %9s  %s\n' case page input_MB seconds peak_MB x_input entries list
for spec in empty:UTF-8 page64:UTF-8 page64:GBK oneline10:GBK longaddress10:UTF-8 binary16:UTF-8 badgbk16:GBK \
            badutf8_16:UTF-8 nul16:UTF-8; do
    name=${spec%%:*}
    codepage=${spec#*:}
    page=$work/$name.html
    [ -f "$page" ] || python3 "$pages" make "$name" "$page"
    /usr/bin/time -f '%e %M' -o "$work/time" "$cli" extract --codepage "$codepage" <"$page" >"$work/out" 2>"$work/err" \
        || { echo "$name: exit status $?" >&2; cat "$work/err" >&2; failed=1; }
    read -r seconds peak_kb <"$work/time"
    python3 "$pages" expect "$page" "$codepage" >"$work/expected"
    verdict=same
    cmp -s "$work/out" "$work/expected" || { verdict=DIFFERENT; failed=1; }
    bytes=$(stat -c %s "$page")
    awk -v n="$name" -v c="$codepage" -v b="$bytes" -v s="$seconds" -v k="$peak_kb" -v e="$(wc -l <"$work/out")" -v v="$verdict" \
        'BEGIN { printf "%-14s %-6s %9.1f %8s %10.1f %7.2f %9d  %s\n", n, c, b / 1048576, s, k / 1024, (b ? k * 1024 / b : 0), e, v }'
done
exit $failed
