# shellcheck shell=bash
# Shared by the checks of the real window (sourced, not run): a work folder removed at
# the end with every process the check started, and an X server with a window manager
# on the display $display, which becomes $DISPLAY.
check_work=$(mktemp -d)
pids=()
check_cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$check_work"
}
trap check_cleanup EXIT

# Starts the X server (its screen $1, 1280x800x24 unless given) and the window manager.
check_start_display() {
    Xvfb "$display" -screen 0 "${1:-1280x800x24}" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids+=($!)
}

# Waits up to $2 tenths of a second for the file $1 to contain the text $3.
check_wait_for() {
    for _ in $(seq "$2"); do grep -q "$3" "$1" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}

# Waits for the window named $1 to stand, then sets $window and its place ($X, $Y ...),
# which at turns into a place on the screen.
check_wait_for_window() {
    window=$(xdotool search --sync --name "$1" | head -n 1)
    sleep 3
    # Places are given in the window: where the window manager put it does not matter.
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
# The place $1, $2 in the window on the screen.
at() { echo $((X + $1)) $((Y + $2)); }
