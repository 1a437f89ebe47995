#!/usr/bin/env bash
# pixtrawl-cli extract against grep on the same 32 MB page, side by side:
# median wall time of five runs and peak memory of each, both writing into a file.
source "$(dirname "$0")/measure.sh"
megabytes=${1:-32}

page=$work/page.html
"$build/bench/pixtrawl-make-page" "$megabytes" > "$page"
echo "input: $(( $(stat -c %s "$page") / 1024 )) KB of generated page code"
measure "pixtrawl-cli extract" "$page" "$build/cli/pixtrawl-cli" extract
measure "grep -oE '//[^\"]*'" "$page" env LC_ALL=C grep -oE '//[^"]*'
