#!/usr/bin/env bash
# Downloads where round trips cost: pictures from a local server that waits before each
# answer, as a server across the country does, side by side with aria2c and wget; and a
# long list on loopback, where nothing waits. Checks the targets and exits 1 when one
# is missed.
#   200 x 100 KB at 40 ms: pixtrawl-cli at most 1.0x aria2c -j5 and 0.25x --jobs 1
#   1,000 x 30 KB on loopback: pixtrawl-cli at most 1.0x wget
# Usage: bench/download_latency.sh [RUNS]   (default 3)
runs=${1:-3}
"$(dirname "$0")/../scripts/install-deps.sh" wget aria2
source "$(dirname "$0")/picture_server.sh"
failed=0
check() { # what, value, limit
    if awk -v v="$2" -v l="$3" 'BEGIN{ exit !(v <= l) }'; then
        echo "ok    $1: ${2}x (target at most ${3}x)"
    else
        echo "MISS  $1: ${2}x (target at most ${3}x)"
        failed=1
    fi
}

serve 200 102400 40 "$work/far"
echo "200 pictures of 100 KB, each answered after 40 ms (median of $runs runs)"
measure "pixtrawl-cli download" "$work/p6" "$work/far" 200 "$runs" "$cli" download --folder "$work/p6"
six=$median
measure "pixtrawl-cli download --jobs 1" "$work/p1" "$work/far" 200 "$runs" "$cli" download --folder "$work/p1" --jobs 1
one=$median
measure "aria2c -j5" "$work/aria" "$work/far" 200 "$runs" \
    aria2c -q -j5 --allow-overwrite=true --auto-file-renaming=false -i - -d "$work/aria"
aria=$median
measure "wget" "$work/wget" "$work/far" 200 "$runs" wget -q -i - -P "$work/wget"
check "pixtrawl-cli / aria2c -j5" "$(ratio "$six" "$aria")" 1.0
check "pixtrawl-cli / pixtrawl-cli --jobs 1" "$(ratio "$six" "$one")" 0.25

serve 1000 30720 0 "$work/near"
echo "1,000 pictures of 30 KB on loopback (median of $runs runs)"
measure "pixtrawl-cli download" "$work/n6" "$work/near" 1000 "$runs" "$cli" download --folder "$work/n6"
near=$median
measure "wget" "$work/nwget" "$work/near" 1000 "$runs" wget -q -i - -P "$work/nwget"
check "pixtrawl-cli / wget" "$(ratio "$near" "$median")" 1.0
measure "aria2c -j5" "$work/naria" "$work/near" 1000 "$runs" \
    aria2c -q -j5 --allow-overwrite=true --auto-file-renaming=false -i - -d "$work/naria"
exit $failed
