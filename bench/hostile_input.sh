#!/usr/bin/env bash
# Hostile input through pixtrawl-cli extract and through the main window's parse
# button (offscreen): a 64 MB page, a page of one 10 MB line, one 10 MB address,
# binary garbage, invalid GBK, invalid UTF-8 and NUL bytes. For each: wall time, peak
# memory against the input size, and whether the picture list is exactly what
# bench/hostile_input.py works out independently.
#
#   bench/hostile_input.sh [cli|window|both]      (default both; window needs Qt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_HOSTILE_BUILD_DIR:-$root/build-hostile}
which=${1:-both}
"$root/scripts/install-deps.sh" time
gui=OFF
targets=(pixtrawl-cli)
if [ "$which" != cli ]; then
    gui=ON
    targets+=(pixtrawl-hostile-window)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPIXTRAWL_BUILD_GUI=$gui -DPIXTRAWL_BUILD_TESTS=ON -DPIXTRAWL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${PIXTRAWL_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
pages=$root/bench/hostile_input.py

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# run FRONT CASE CODEPAGE: one row of the table.
run() {
    local front=$1 name=$2 codepage=$3 page=$work/$2.html verdict=same
    [ -f "$page" ] || python3 "$pages" make "$name" "$page"
    local command=("$build/cli/pixtrawl-cli" extract --codepage "$codepage")
    [ "$front" = window ] && command=(env PIXTRAWL_CODEPAGE="$codepage" QT_QPA_PLATFORM=offscreen
                                      "$build/tests/hostile/pixtrawl-hostile-window" "$page")
    if ! /usr/bin/time -f '%e %M' -o "$work/time" "${command[@]}" <"$page" >"$work/out" 2>"$work/err"; then
        verdict="FAILED: $(tail -n 1 "$work/err")"
        failed=1
    fi
    read -r seconds peak_kb < <(tail -n 1 "$work/time")
    python3 "$pages" expect "$page" "$codepage" >"$work/expected"
    if [ "$verdict" = same ] && ! cmp -s "$work/out" "$work/expected"; then
        # The code area holds the page as Unicode text up to its first NUL, so bytes
        # that do not decode, and all behind a NUL, change there; only pages of valid
        # text without NUL must match.
        case "$front:$name" in
            window:binary16 | window:badgbk16 | window:badutf8_16 | window:nul16) verdict="(cut at NUL, re-encoded)" ;;
            *) verdict=DIFFERENT; failed=1 ;;
        esac
    fi
    local bytes
    bytes=$(stat -c %s "$page")
    awk -v f="$front" -v n="$name" -v c="$codepage" -v b="$bytes" -v s="$seconds" -v k="$peak_kb" \
        -v e="$(wc -l <"$work/out")" -v v="$verdict" \
        'BEGIN { printf "%-6s %-14s %-6s %9.1f %8s %10.1f %7.2f %9d  %s\n", f, n, c, b / 1048576, s, k / 1024,
                 (b ? k * 1024 / b : 0), e, v }'
}

printf '%-6s %-14s %-6s %9s %8s %10s %7s %9s  %s\n' front case page input_MB seconds peak_MB x_input entries list
if [ "$which" != window ]; then
    for spec in empty:UTF-8 page64:UTF-8 page64:GBK oneline10:GBK longaddress10:UTF-8 binary16:UTF-8 badgbk16:GBK \
                badutf8_16:UTF-8 nul16:UTF-8; do
        run cli "${spec%%:*}" "${spec#*:}"
    done
fi
if [ "$which" != cli ]; then
    for spec in empty:UTF-8 page64:GBK oneline10:GBK longaddress10:UTF-8 binary16:UTF-8 badgbk16:GBK \
                badutf8_16:UTF-8 nul16:UTF-8; do
        run window "${spec%%:*}" "${spec#*:}"
    done
fi
exit $failed
