#!/usr/bin/env bash
# Checks the login in the real window on an X server with a window manager, against the
# walled marketplace of the tests on 127.0.0.1 and a new browser profile: the item page
# behind the login wall shows the login page in the pane with the prompt above it, the
# login done there goes on to the whole item, and after a restart the item opens with no
# new login; then a slider page shows its own prompt, 停止等待 ends that wait, and the
# command line beside the window reads the window's login. Screenshots go to the output
# folder for a look. The window centres itself on the 1280x800 screen, so the controls
# are clicked where they stand there.
# Usage: scripts/check-login.sh [DISPLAY_NUMBER [OUTPUT_FOLDER]]   (defaults 58, ./login-check)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
display=:${1:-58}
out=$(mkdir -p "${2:-login-check}" && cd "${2:-login-check}" && pwd)
"$root/scripts/install-deps.sh" xvfb x11-utils openbox xdotool imagemagick
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pixtrawl pixtrawl-cli pixtrawl-walled-server >/dev/null

# shellcheck source=window-check-common.sh
. "$root/scripts/window-check-common.sh"
work=$check_work
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1 LC_ALL=C.UTF-8 QTWEBENGINE_DISABLE_SANDBOX=1
# A new browser profile and cache below the work folder, never the user's.
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config

check_start_display
"$build/tests/support/pixtrawl-walled-server" >"$work/server.txt" &
pids+=($!)
for _ in $(seq 100); do [ "$(wc -l <"$work/server.txt")" -eq 2 ] && break; sleep 0.1; done
item=$(sed -n 1p "$work/server.txt")
slider=$(sed -n 2p "$work/server.txt")

failed=0
fail() { echo "FAIL $*"; failed=1; }
shot() { import -window root "$out/$1.png"; }
app=
start_window() {
    QT_QPA_PLATFORM=xcb "$build/app/pixtrawl" >>"$work/window.log" 2>&1 &
    app=$!
    pids+=("$app")
    check_wait_for_window "Pixtrawl V"
}
# The item-address mode, then the address and Enter.
open_item() {
    xdotool mousemove $(at 237 25) click 1
    sleep 0.5
    xdotool mousemove $(at 500 60) click 1
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$1"
    xdotool key Return
    sleep 4
}

start_window
shot 1-start
open_item "$item"
shot 2-login-page-and-prompt
# A command-line run beside the window meets the wall at its first page; its second,
# ten seconds later, comes after the login below and has to have it.
"$build/cli/pixtrawl-cli" capture --pause 10 "$item" "$item" >"$work/beside.txt" 2>&1 &
beside=$!
pids+=("$beside")
sleep 1
# The person logs in in the pane.
xdotool mousemove $(at 601 127) click 1
xdotool type --delay 20 seller
xdotool mousemove $(at 781 127) click 1
xdotool type --delay 20 secret
xdotool mousemove $(at 893 127) click 1
sleep 5
shot 3-after-login-the-whole-item
grep -q pixtrawl_login "$XDG_DATA_HOME/pixtrawl/browser/pixtrawl-cookies.txt" || fail "the login cookie was not kept"
wait "$beside" || true
grep -q "需要登录" "$work/beside.txt" || fail "the run beside the window did not meet the wall first: $(cat "$work/beside.txt")"
grep -q "/d1.jpg" "$work/beside.txt" || fail "the run beside the window did not get the login made meanwhile: $(cat "$work/beside.txt")"

xdotool key --clearmodifiers ctrl+q
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the window did not quit"
start_window
open_item "$item"
shot 4-after-restart-no-login

open_item "$slider"
shot 5-slider-prompt
xdotool mousemove $(at 384 25) click 1
sleep 1
shot 6-slider-wait-stopped

listed=$("$build/cli/pixtrawl-cli" package --list "$item" 2>&1) || fail "the command line beside the window: $listed"
echo "$listed" | grep -q "^主图" || fail "the command line beside the window listed no main picture: $listed"

kill "$app"
echo "screenshots in $out"
[ "$failed" -eq 0 ] && echo "login check passed"
exit "$failed"
