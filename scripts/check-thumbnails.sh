#!/usr/bin/env bash
# Checks the tab 缩略图 in the real window on an X server with a window manager: 200
# pictures from a server on 127.0.0.1 (40 ms away) appear with their sizes, a click and a
# shift-click untick, the size filter unticks and fades the small ones, 下载保存 saves
# only the ticked lines, and the run's cache folder goes when the window gets SIGTERM.
# Screenshots go to the output folder for a look. The window centres itself on the
# 1280x800 screen, so the controls are clicked where they stand there.
# Usage: scripts/check-thumbnails.sh [DISPLAY_NUMBER [OUTPUT_FOLDER]]   (defaults 57, ./thumbnail-check)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
display=:${1:-57}
out=$(mkdir -p "${2:-thumbnail-check}" && cd "${2:-thumbnail-check}" && pwd)
"$root/scripts/install-deps.sh" xvfb x11-utils openbox xdotool imagemagick xclip
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pixtrawl app_thumbnail_bench >/dev/null

# shellcheck source=window-check-common.sh
. "$root/scripts/window-check-common.sh"
work=$check_work
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1 LC_ALL=C.UTF-8
# The run's cache, settings and browser profile go below the work folder, not into the user's.
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

check_start_display
QT_QPA_PLATFORM=offscreen "$build/bench/app_thumbnail_bench" --serve 200 40 >"$work/list.txt" &
pids+=($!)
for _ in $(seq 300); do [ "$(wc -l <"$work/list.txt")" -eq 200 ] && break; sleep 0.1; done
QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$build/app/pixtrawl" >"$work/window.log" 2>&1 &
app=$!
pids+=("$app")
check_wait_for_window "Pixtrawl V"

failed=0
fail() { echo "FAIL $*"; failed=1; }
shot() { import -window root "$out/$1.png"; }

# The list into 图片源码 (as the parse would put it), then the tab 缩略图.
xclip -selection clipboard -i "$work/list.txt" &
pids+=($!)
xdotool mousemove $(at 241 502) click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+v
sleep 0.5
xdotool mousemove $(at 164 349) click 1
sleep 5
shot 1-grid
# Entry 0 unticked by a click, entry 1 by a shift-click from it, then the filter (300×300).
# The open grid takes the left side's whole height, its controls at the top.
xdotool mousemove $(at 98 179) click 1
sleep 0.3
xdotool mousemove $(at 272 179) keydown shift click 1 keyup shift
sleep 0.3
xdotool mousemove $(at 162 89) click 1
sleep 0.5
shot 2-ticks-and-filter
xdotool mousemove $(at 481 25) click 1
sleep 2
shot 3-folder-picker
mkdir -p "$work/base"
xdotool type --delay 20 "$work/base"
xdotool key Return
sleep 5
shot 4-completion
xdotool key Return

saved=$(find "$work/base" -name '*.jpg' | wc -l)
small=$(identify -format '%w %h\n' "$work"/base/*/*.jpg | awk '$1 < 300 || $2 < 300' | wc -l)
[ "$saved" -gt 0 ] && [ "$saved" -lt 200 ] || fail "saved $saved of 200 pictures"
[ "$small" -eq 0 ] || fail "$small saved pictures are smaller than the filter's 300×300"
[ -n "$(ls "$XDG_CACHE_HOME/pixtrawl")" ] || fail "no cache folder of the run"
echo "ok   saved $saved pictures, none below 300×300"

kill -TERM "$app"
wait "$app" || true
[ -z "$(ls "$XDG_CACHE_HOME/pixtrawl")" ] || fail "the run's cache folder outlived the window"
echo "screenshots in $out"
exit $failed
