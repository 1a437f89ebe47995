#!/usr/bin/env bash
# Checks the window's 宝贝队列 on a real X server with a window manager and the real
# browser engine: ten item addresses served from 127.0.0.1 are typed into the item
# address box, Enter queues them, 开始 runs them (paced 3 s apart), and the run has to
# give ten item folders in one day folder and a 宝贝清单.csv with a row for each.
# Screenshots go to the output folder for a look.
# Usage: scripts/check-queue.sh [DISPLAY_NUMBER [OUTPUT_FOLDER]]   (defaults 13, ./queue-check)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
display=:${1:-13}
out=$(mkdir -p "${2:-queue-check}" && cd "${2:-queue-check}" && pwd)
"$root/scripts/install-deps.sh" xvfb x11-utils openbox xdotool imagemagick
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pixtrawl_queue_window >/dev/null
program=$build/tests/app/pixtrawl_queue_window

# shellcheck source=window-check-common.sh
. "$root/scripts/window-check-common.sh"
work=$check_work

check_start_display
sleep 1

# waits up to $1 tenths of a second for the log to contain the text $2
wait_for() { check_wait_for "$work/log" "$1" "$2"; }

mkdir -p "$work/base"
QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1} \
    "$program" "$work/base" >"$work/log" 2>"$work/err" &
pid=$!
pids+=("$pid")
wait_for 300 BOX || { echo "FAIL: the window did not come up"; tail -n 5 "$work/err"; exit 1; }
window=$(xdotool search --sync --name "Pixtrawl V3.0" | head -n 1)
xdotool windowactivate --sync "$window" || true
read -r _ x y < <(grep '^BOX' "$work/log")
addresses=$(grep '^ADDRESSES' "$work/log" | cut -d' ' -f2-)
xdotool mousemove "$x" "$y" click 1
xdotool type --delay 2 "$addresses"
import -window root "$out/1-pasted.png"
xdotool key Return
wait_for 50 START || { echo "FAIL: the addresses were not queued"; exit 1; }
import -window root "$out/2-queued.png"
read -r _ x y < <(grep '^START' "$work/log")
xdotool mousemove "$x" "$y" click 1
sleep 5
import -window root "$out/3-running.png"
wait_for 1200 DONE || { echo "FAIL: the queue did not end within 120 s"; import -window root "$out/fail.png"; exit 1; }
sleep 0.5
import -window root "$out/4-done.png"
xdotool key Return # the closing box: 是 opens the folder (recorded only)

failed=0
days=("$work"/base/*)
if [ ${#days[@]} -ne 1 ]; then echo "FAIL: ${#days[@]} day folders"; failed=1; fi
day=${days[0]}
items=$(find "$day" -mindepth 1 -maxdepth 1 -type d | wc -l)
pictures=$(find "$day" -name '*.jpg' | wc -l)
[ "$items" -eq 10 ] || { echo "FAIL: $items item folders"; failed=1; }
[ "$pictures" -eq 40 ] || { echo "FAIL: $pictures pictures, not 40"; failed=1; }
list=$day/宝贝清单.csv
if [ ! -f "$list" ]; then
    echo "FAIL: no 宝贝清单.csv"; failed=1
else
    head -c 3 "$list" | od -An -tx1 | grep -q 'ef bb bf' || { echo "FAIL: the list has no BOM"; failed=1; }
    done_rows=$(grep -c ',完成,3,0,1,0,,' "$list" || true)
    [ "$done_rows" -eq 10 ] || { echo "FAIL: $done_rows whole rows in the list"; failed=1; }
    cp "$list" "$out/"
fi
[ $failed -eq 0 ] && echo "ok   ten items in $(basename "$day"): $items folders, $pictures pictures, 10 rows in 宝贝清单.csv"
echo "screenshots in $out"
exit $failed
