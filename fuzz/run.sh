#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs them.
#
#   fuzz/run.sh --check         each target once over the seeds and the kept regressions (seconds)
#   fuzz/run.sh [SECONDS] [TARGET...]   fuzz each target for SECONDS (default 600), one at a time
#
# The growing corpus and any crashing inputs stay in build-fuzz/; a crashing input
# worth keeping goes into fuzz/regressions/<target>/ next to its test in tests/extract.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_FUZZ_BUILD_DIR:-$root/build-fuzz}
targets_all=(ParsePipelineFuzzer CleanupCommandsFuzzer NormaliseCutFuzzer CodePageFuzzer LineListFuzzer ItemPageReaderFuzzer
    CookiesTxtFuzzer)

mode=fuzz
seconds=600
if [ "${1:-}" = "--check" ]; then
    mode=check
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${targets_all[@]}")

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPIXTRAWL_BUILD_FUZZ=ON -DPIXTRAWL_BUILD_GUI=OFF -DPIXTRAWL_BUILD_TESTS=OFF -DPIXTRAWL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${PIXTRAWL_JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in "${targets[@]}"; do
    binary=$build/fuzz/$target
    inputs=("$root"/fuzz/seeds/*)
    [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target"/*)
    if [ "$mode" = check ]; then
        # Runs every input once, without fuzzing; any broken property or report fails.
        "$binary" "${inputs[@]}" >"$build/$target.check.log" 2>&1 \
            || { cat "$build/$target.check.log" >&2; echo "$target: FAILED" >&2; exit 1; }
        echo "$target: ${#inputs[@]} inputs pass"
        continue
    fi
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target/
    mkdir -p "$corpus" "$artifacts"
    cp -n "${inputs[@]}" "$corpus"/
    log=$build/$target.log
    status=0
    "$binary" "$corpus" -dict="$root/fuzz/pixtrawl.dict" -max_total_time="$seconds" -max_len=16384 \
        -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts" >"$log" 2>&1 || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    found=$(find "$artifacts" -type f | wc -l)
    echo "$target: $runs executions in ${seconds} s, exit $status, $found crashing inputs in $artifacts, log $log"
done
