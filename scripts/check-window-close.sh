#!/usr/bin/env bash
# Checks on a real X server with a window manager what the offscreen tests cannot see:
# that the window manager's close (Alt+F4 and the title bar's close button), the stop
# button and SIGTERM reach the window while a download runs, end the run at once and
# leave no part file. The window's close asks first ("停止下载并退出吗？"): Return
# answers 是, Escape 否, which keeps the window and its run. SIGTERM asks nothing, and
# ends the run also while its retry offer waits for an answer.
# Screenshots go to the output folder for a look.
# Usage: scripts/check-window-close.sh [DISPLAY_NUMBER [OUTPUT_FOLDER]]   (defaults 12, ./close-check)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PIXTRAWL_BUILD_DIR:-$root/build}
display=:${1:-12}
out=$(mkdir -p "${2:-close-check}" && cd "${2:-close-check}" && pwd)
"$root/scripts/install-deps.sh" xvfb x11-utils openbox xdotool imagemagick
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pixtrawl_close_during_download >/dev/null
program=$build/tests/app/pixtrawl_close_during_download

# shellcheck source=window-check-common.sh
. "$root/scripts/window-check-common.sh"
work=$check_work

check_start_display
sleep 1

failed=0

# Answers the question that the window's close asks during a download with the key $2
# (Return: 是, Escape: 否), after a screenshot named $1.
answer_close_question() {
    sleep 1
    import -window root "$out/$1-question.png"
    xdotool key "$2"
}

# Presses the stop button, screenshots the box that says what was stopped, closes it
# with Return, then closes the window: $1 names the run, $2 is the window.
stop_then_close() {
    local name=$1 window=$2 log=$work/$1.log
    read -r _ x y _ < <(grep READY "$log")
    xdotool mousemove "$x" "$y" click 1
    sleep 1
    import -window root "$out/$name-stopped.png"
    xdotool key Return
    sleep 0.5
    xdotool windowactivate --sync "$window" || true
    xdotool key --clearmodifiers alt+F4
}

# One run: $1 names it, $2 is how the run is ended (close, titlebar, refused, stop, sigterm,
# question: SIGTERM while the retry offer is open).
check() {
    local name=$1 how=$2 base=$work/$1 log=$work/$1.log ready=READY mode=()
    mkdir -p "$base"
    if [ "$how" = question ]; then ready=QUESTION mode=(question); fi
    QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$program" "$base" "${mode[@]}" >"$log" 2>"$work/$name.err" &
    local pid=$!
    pids+=("$pid")
    if ! check_wait_for "$log" 200 "$ready"; then
        echo "FAIL $name: the download did not start"; tail -n 5 "$work/$name.err"; failed=1; return
    fi
    local window
    window=$(xdotool search --sync --name "Pixtrawl V3.0" | head -n 1)
    xdotool windowactivate --sync "$window" || true
    sleep 0.5
    import -window root "$out/$name-running.png"
    if [ "$how" = close ]; then
        xdotool key --clearmodifiers alt+F4
        answer_close_question "$name" Return
    elif [ "$how" = titlebar ]; then
        # openbox draws the close button at the right end of the frame's title bar.
        read -r _ _ _ right top < <(grep READY "$log")
        xdotool mousemove $((right - 10)) $((top + 7))
        sleep 0.3
        import -window root "$out/$name-pointer.png"
        xdotool click 1
        answer_close_question "$name" Return
    elif [ "$how" = refused ]; then
        xdotool key --clearmodifiers alt+F4
        answer_close_question "$name" Escape
        sleep 0.5
        if grep -q ENDED "$log"; then
            echo "FAIL $name: the window closed although the question was answered 否"; failed=1; return
        fi
        xdotool windowactivate --sync "$window" || true
        stop_then_close "$name" "$window"
    elif [ "$how" = sigterm ] || [ "$how" = question ]; then
        kill -TERM "$pid"
    else
        stop_then_close "$name" "$window"
    fi
    if ! check_wait_for "$log" 100 ENDED; then
        echo "FAIL $name: the program did not end within 10 s"; failed=1; kill "$pid" 2>/dev/null || true; return
    fi
    wait "$pid" || { echo "FAIL $name: exit status $?"; failed=1; }
    local left
    left=$(cd "$base" && find . -mindepth 1 | sort | tr '\n' ' ')
    # The first picture and nothing else: no part file of the stalled one.
    if ! [[ "$left" =~ ^\./KtImg[^/\ ]*\ \./KtImg[^/\ ]*/0\.jpg\ $ ]]; then
        echo "FAIL $name: the folder holds: $left"; failed=1; return
    fi
    echo "ok   $name: ended, the folder holds: $left"
}

check window-close close
check title-bar-button titlebar
check close-answered-no refused
check stop-button stop
check sigterm sigterm
check sigterm-during-question question
echo "screenshots in $out"
exit $failed
