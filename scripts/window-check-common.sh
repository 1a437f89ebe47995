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

check_start_display() {
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    pids+=($!)
}
