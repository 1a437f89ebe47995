#!/usr/bin/env bash
# pixtrawl-cli package --list on local copies of item pages (bench/fixtures: a classic
# Tmall page whose description area never fills offline, and a 1688 offer page), served
# from 127.0.0.1: the wall time of the whole run, the engine's start included, side by
# side with an older build. Target: 1.5 s each.
# Usage: bench/package_list.sh [OLD_BUILD_DIR [RUNS]]   (RUNS default 3)
#   An older build: git worktree add /tmp/old 9ee7aaf && (cd /tmp/old && scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
old=${1:-}
runs=${2:-3}
cmake --build "$build" --target pixtrawl-cli pixtrawl-cli-capture >/dev/null

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/pages"
cp "$root"/bench/fixtures/*.js "$work/pages/"
python3 - "$work/pages" "$work/port" <<'PY' &
import functools, http.server, os, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=sys.argv[1]))
open(sys.argv[2] + ".tmp", "w").write(str(server.server_port))
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
server.serve_forever()
PY
server=$!
until [ -s "$work/port" ]; do kill -0 "$server"; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/port")"
for page in tmall-item.htm offer-1688.html; do
    sed "s|@BASE@|$base|g" "$root/bench/fixtures/$page.in" > "$work/pages/$page"
done

export QT_QPA_PLATFORM=offscreen NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# time CLI PAGE: the median wall time of RUNS runs, and the lines of the last one.
time_list() {
    local cli=$1 page=$2 times=()
    for ((run = 0; run < runs; run++)); do
        local start end
        start=$(date +%s%N)
        "$cli" package --list "$base/$page" > "$work/out" 2> "$work/err" || true
        end=$(date +%s%N)
        times+=("$(awk -v ns=$((end - start)) 'BEGIN{ printf "%.2f", ns / 1e9 }')")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    lines=$(wc -l < "$work/out")
}

failed=0
printf '%-18s %12s %8s %12s %8s\n' page "this build" lines "old build" lines
for page in tmall-item.htm offer-1688.html; do
    time_list "$build/cli/pixtrawl-cli" "$page"
    new=$median newLines=$lines
    oldTime=- oldLines=-
    if [ -n "$old" ]; then
        time_list "$old/cli/pixtrawl-cli" "$page"
        oldTime=$median oldLines=$lines
    fi
    printf '%-18s %10s s %8s %10s s %8s\n' "$page" "$new" "$newLines" "$oldTime" "$oldLines"
    awk -v t="$new" 'BEGIN{ exit !(t <= 1.5) }' || { echo "MISS  $page: $new s (target 1.5 s)"; failed=1; }
done
exit $failed
