#!/usr/bin/env bash
# Checks the window's 宝贝队列 on a real X server with a window manager and the real
# browser engine: ten item addresses served from 127.0.0.1, five pasted as lines and
# five typed separated by blanks with a duplicate, are queued once each by Enter; 开始
# runs them (paced 3 s apart); 停止 after the third item leaves the rest waiting and
# 开始 goes on from there; closing the window while the queue runs asks, and 否 lets it
# run on; the last item, whose third picture fails in the first run, ends failed and
# 重试失败的宝贝 finishes it in its own folder. The run has to give ten item folders in
# one day folder, forty pictures, no part file, and a 宝贝清单.csv with a BOM and a
# whole row for each item. Screenshots go to the output folder for a look.
# Usage: scripts/check-queue.sh [DISPLAY_NUMBER [OUTPUT_FOLDER]]   (defaults 13, ./queue-check)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
display=:${1:-13}
out=$(mkdir -p "${2:-queue-check}" && cd "${2:-queue-check}" && pwd)
"$root/scripts/install-deps.sh" xvfb x11-utils openbox xdotool imagemagick xclip
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pixtrawl_queue_window >/dev/null
program=$build/tests/app/pixtrawl_queue_window

# shellcheck source=window-check-common.sh
. "$root/scripts/window-check-common.sh"
work=$check_work

# A browser profile, settings and cache below the work folder, never the user's.
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
check_start_display
sleep 1

# waits up to $1 tenths of a second for the log to contain the text $2
wait_for() { check_wait_for "$work/log" "$1" "$2"; }
shot() { import -window root "$out/$1.png"; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }
click() {
    local x y
    read -r _ x y < <(grep "^$1 " "$work/log")
    xdotool mousemove "$x" "$y" click 1
}

mkdir -p "$work/base"
QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-1} \
    "$program" "$work/base" >"$work/log" 2>"$work/err" &
pid=$!
pids+=("$pid")
wait_for 300 BOX || { echo "FAIL: the window did not come up"; tail -n 5 "$work/err"; exit 1; }
window=$(xdotool search --sync --name "Pixtrawl V3.0" | head -n 1)
xdotool windowactivate --sync "$window" || true
read -r -a addresses < <(grep '^ADDRESSES' "$work/log" | cut -d' ' -f2-)
# Five addresses pasted as lines, a comment among them; five typed after them with
# blanks between, and the third once more.
printf '%s\n' "# from the supplier" "${addresses[@]:0:5}" | xclip -selection clipboard -i
click BOX
xdotool key --clearmodifiers ctrl+a ctrl+v
xdotool type --delay 2 " ${addresses[*]:5} ${addresses[2]}"
shot 1-pasted
xdotool key Return
wait_for 50 START || { echo "FAIL: the addresses were not queued as ten items"; shot fail; exit 1; }
shot 2-queued

click START
wait_for 300 "^ENDED 3 " || { echo "FAIL: the third item did not end"; shot fail; exit 1; }
click STOP
wait_for 100 "^DONE 1 " || { echo "FAIL: 停止 did not end the run"; shot fail; exit 1; }
sleep 0.5
shot 3-stopped
grep -q "^DONE 1 waiting 7 failed 0" "$work/log" || fail "after 停止: $(grep '^DONE 1' "$work/log")"

click START
wait_for 300 "^ENDED 5 " || { echo "FAIL: 开始 did not go on after 停止"; shot fail; exit 1; }
xdotool windowactivate --sync "$window" || true
xdotool key --clearmodifiers alt+F4
sleep 1
shot 4-close-asks
xdotool key Escape # 否: the queue runs on
sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "FAIL: the window closed although 否 was answered"; exit 1; }
wait_for 1200 "^DONE 2 " || { echo "FAIL: the queue did not end within 120 s"; shot fail; exit 1; }
sleep 0.5
shot 5-done-one-failed
grep -q "^DONE 2 waiting 0 failed 1" "$work/log" || fail "after the whole run: $(grep '^DONE 2' "$work/log")"
grep -q "^ENDED 10 失败" "$work/log" || fail "the last item did not fail: $(grep '^ENDED 10' "$work/log")"
xdotool key Return # the closing box: 是 opens the folder (recorded only)

sleep 0.5
click RETRY
wait_for 300 "^DONE 3 " || { echo "FAIL: the retry did not end"; shot fail; exit 1; }
sleep 0.5
shot 6-retried
grep -q "^DONE 3 waiting 0 failed 0" "$work/log" || fail "after the retry: $(grep '^DONE 3' "$work/log")"
xdotool key Return

days=("$work"/base/*)
[ ${#days[@]} -eq 1 ] || fail "${#days[@]} day folders"
day=${days[0]}
items=$(find "$day" -mindepth 1 -maxdepth 1 -type d | wc -l)
pictures=$(find "$day" -name '*.jpg' | wc -l)
parts=$(find "$day" -name '*.part*' -o -name '.pixtrawl-run' | wc -l)
[ "$items" -eq 10 ] || fail "$items item folders"
[ "$pictures" -eq 40 ] || fail "$pictures pictures, not 40"
[ "$parts" -eq 0 ] || fail "$parts part files left"
list=$day/宝贝清单.csv
if [ ! -f "$list" ]; then
    fail "no 宝贝清单.csv"
else
    head -c 3 "$list" | od -An -tx1 | grep -q 'ef bb bf' || fail "the list has no BOM"
    rows=$(($(wc -l <"$list") - 1))
    done_rows=$(grep -c ',完成,3,0,1,0,,' "$list" || true)
    [ "$rows" -eq 10 ] && [ "$done_rows" -eq 10 ] || fail "$done_rows whole rows of $rows in the list"
    cp "$list" "$out/"
fi
[ $failed -eq 0 ] && echo "ok   ten items in $(basename "$day"): $items folders, $pictures pictures, 10 whole rows in 宝贝清单.csv, after a stop, a close answered 否 and a retry"
echo "screenshots in $out"
exit $failed
