#!/usr/bin/env bash
# pixtrawl-cli clean on 32 MB of bare line ends and on a 32 MB generated page: median
# wall time of five runs and peak memory against the input, for several step lists.
source "$(dirname "$0")/measure.sh"
megabytes=${1:-32}

head -c $((megabytes << 20)) /dev/zero | tr '\0' '\n' > "$work/line-ends"
"$build/bench/pixtrawl-make-page" "$megabytes" > "$work/page"
for input in line-ends page; do
    for steps in prefix purge fix "fix prefix purge" "prefix fix purge purge"; do
        # shellcheck disable=SC2086
        measure "$input: clean $steps" "$work/$input" "$build/cli/pixtrawl-cli" clean $steps
    done
done
