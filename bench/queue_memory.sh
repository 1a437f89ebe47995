#!/usr/bin/env bash
# pixtrawl-cli package - over a queue of COUNT (200) item pages served from 127.0.0.1,
# each with three main pictures and a description picture: the memory of the whole
# process tree (the program and the browser engine's processes), sampled every 0.02 s (a queue of one item lasts about a second).
# Prints the peak of the whole queue against the peak of a queue of the first item
# alone, the highest of three runs as samples can miss a short peak (target: growth of
# at most 50 MB); beside them the peak of the long run up to the end of its first item
# and that of 20 items, and the wall time.
# Usage: bench/queue_memory.sh [COUNT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
count=${1:-200}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pixtrawl-cli pixtrawl-cli-capture >/dev/null
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

# A small whole JPEG, made here.
python3 - "$work/p.jpg" <<'PY'
import sys
# SOI, a comment, EOI: a whole JPEG as the download's signature check reads one.
open(sys.argv[1], "wb").write(b"\xff\xd8\xff\xfe\x00\x10" + b"pixtrawl bench" + b"\xff\xd9" + b"\x00" * 2000 + b"\xff\xd9")
PY
cat > "$work/server.py" <<'PY'
import http.server, re, sys, threading
picture = open(sys.argv[1], "rb").read()
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        item = re.match(r"/item-(\d+)\.htm", self.path)
        if item:
            n = item.group(1)
            host = "http://127.0.0.1:%d" % self.server.server_port
            thumbs = "".join('<li><img src="%s/p%s-%d.jpg"></li>' % (host, n, i) for i in range(1, 4))
            body = ('<html><head><meta charset="utf-8"><title>Item %s</title></head><body>'
                    '<h3 class="tb-main-title" data-title="Item %s">Item %s</h3><ul id="J_UlThumb">%s</ul>'
                    '<div id="J_DivItemDesc"><img src="%s/d%s.jpg"></div><div id="reviews"></div>'
                    '</body></html>' % (n, n, n, thumbs, host, n)).encode()
            kind = "text/html; charset=utf-8"
        elif self.path.endswith(".jpg"):
            body, kind = picture, "image/jpeg"
        else:
            self.send_error(404); return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_port, flush=True)
server.serve_forever()
PY
python3 "$work/server.py" "$work/p.jpg" > "$work/port" &
server=$!
until [ -s "$work/port" ]; do sleep 0.05; done
port=$(head -n 1 "$work/port")
for ((i = 1; i <= count; i++)); do echo "http://127.0.0.1:$port/item-$i.htm?id=$i"; done > "$work/list"

# The resident memory of a process and all its descendants, in KB, from one look at
# the process table: a tree that changes between two looks would count wrong.
tree_kb() {
    ps -e -o pid=,ppid=,rss= | awk -v root="$1" '
        { parent[$1] = $2; rss[$1] = $3 } END {
            keep[root] = 1; changed = 1
            while (changed) { changed = 0; for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; changed = 1 } }
            for (p in keep) s += rss[p]
            print s + 0 }'
}

# run COUNT: runs the queue of the first COUNT pages; sets peak (KB), firstPeak (the peak
# until the first item's line), seconds, whole.
run() {
    head -n "$1" "$work/list" > "$work/run-list"
    rm -rf "$work/base" && mkdir -p "$work/base"
    local start pid kb
    start=$(date +%s.%N)
    NO_PROXY=127.0.0.1 no_proxy=127.0.0.1 QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1} \
        "$build/cli/pixtrawl-cli" package --pause 0.01 --to "$work/base" - < "$work/run-list" > "$work/out" 2> "$work/err" &
    pid=$!
    peak=0 own=0 firstPeak=0
    while kill -0 "$pid" 2>/dev/null; do
        kb=$(tree_kb "$pid")
        (( kb > peak )) && peak=$kb
        [ -s "$work/out" ] || firstPeak=$peak
        kb=$(ps -o rss= -p "$pid" 2>/dev/null || echo 0)
        (( kb > own )) && own=$kb
        sleep 0.02
    done
    wait "$pid" || true
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    whole=$(grep -c '^完成' "$work/out" || true)
}

# The browser engine's page process warms up over the first pages, so the peak of 20
# items is shown too.
first=0 firstOwn=0
for _ in 1 2 3; do
    run 1
    if (( peak > first )); then first=$peak; fi
    if (( own > firstOwn )); then firstOwn=$own; fi
done
run 20
twenty=$peak
run "$count"
printf 'items: %d of %d whole, %.1f s\n' "$whole" "$count" "$seconds"
printf 'process tree: %d items %d MB, a queue of one item (highest of 3) %d MB: growth %d MB (target <= 50)\n' \
    "$count" $((peak / 1024)) $((first / 1024)) $(((peak - first) / 1024))
printf 'process tree: the first item of the same run %d MB (sampled, so low by up to tens of MB), 20 items %d MB: growth %d MB over the first, %d MB over 20\n' \
    $((firstPeak / 1024)) $((twenty / 1024)) $(((peak - firstPeak) / 1024)) $(((peak - twenty) / 1024))
printf 'the program alone: one item %d MB, %d items %d MB: growth %d MB\n' \
    $((firstOwn / 1024)) "$count" $((own / 1024)) $(((own - firstOwn) / 1024))
