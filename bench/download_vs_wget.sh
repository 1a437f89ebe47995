#!/usr/bin/env bash
# pixtrawl-cli download against wget on the same list of COUNT pictures of SIZE bytes
# served from 127.0.0.1, side by side: median wall time of five runs each.
# Usage: bench/download_vs_wget.sh [COUNT [SIZE]]   (defaults 300 and 30720)
count=${1:-300}
size=${2:-30720}
"$(dirname "$0")/../scripts/install-deps.sh" wget
source "$(dirname "$0")/picture_server.sh"
serve "$count" "$size" 0 "$work/list"

echo "input: $count pictures of $size bytes from 127.0.0.1"
measure "pixtrawl-cli download" "$work/pixtrawl" "$work/list" "$count" 5 \
    "$cli" download --to "$work/pixtrawl" --date-stamp bench
measure "wget -q -i LIST -P DIR" "$work/wget" "$work/list" "$count" 5 wget -q -i "$work/list" -P "$work/wget"
