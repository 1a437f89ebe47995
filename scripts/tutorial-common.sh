# shellcheck shell=bash
# Shared by make-tutorial-picture.sh and record-tutorial-video.sh (sourced, not run):
# starts the program under Xvfb against the sample pages served on 127.0.0.1 and
# drives its window with xdotool at the window's design places.
#
# The program: $PIXTRAWL_PROGRAM, or build/app/pixtrawl built by scripts/build.sh
# (build folder $PIXTRAWL_BUILD_DIR). The X display: $PIXTRAWL_TUTORIAL_DISPLAY (such
# as :13), or the first free one. The program runs under zh_CN.UTF-8, as a seller's
# desktop does, so Qt's own dialogs read Chinese too.

tutorial_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tutorial_font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
tutorial_bold_font=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
tutorial_pids=()

tutorial_fail()
{
    echo "$(basename "$0"): $*" >&2
    exit 1
}

tutorial_cleanup()
{
    local pid
    for pid in "${tutorial_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${tutorial_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ -z "${tutorial_work:-}" ] || rm -rf "$tutorial_work"
}

# Waits up to $1 seconds for the command after it to succeed.
tutorial_wait_for()
{
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Sample pictures of every kind that the downloader takes, for the served pages.
tutorial_make_pictures()
{
    local folder=$1 index=0 colours kind
    mkdir -p "$folder"
    for colours in "#f7c6a3-#e4572e" "#c0dcc0-#2f6b3b" "#bcd4f6-#3a6fb0" "#f6e6a8-#d19a1e"; do
        for kind in jpg png gif; do
            index=$((index + 1))
            convert -size 600x420 "gradient:$colours" \
                -font "$tutorial_bold_font" -pointsize 54 -fill white -stroke "#00000040" \
                -gravity center -annotate +0-30 "纯棉印花T恤" \
                -font "$tutorial_font" -pointsize 30 -stroke none -annotate +0+50 "示例图片 $index ($kind)" \
                "$folder/picture-$index.$kind"
        done
    done
}

tutorial_start()
{
    local width=$1 height=$2
    "$tutorial_root/scripts/install-deps.sh" xvfb xauth x11-utils xdotool xclip imagemagick ffmpeg fonts-noto-cjk python3 locales
    if ! locale -a | grep -qix 'zh_CN.utf-\?8'; then
        local sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 || tutorial_fail "cannot make the locale zh_CN.UTF-8"
    fi
    [ -f "$tutorial_font" ] || tutorial_fail "missing font $tutorial_font"
    if [ -z "${PIXTRAWL_PROGRAM:-}" ]; then
        "$tutorial_root/scripts/build.sh"
        PIXTRAWL_PROGRAM=${PIXTRAWL_BUILD_DIR:-$tutorial_root/build}/app/pixtrawl
    fi
    [ -x "$PIXTRAWL_PROGRAM" ] || tutorial_fail "no program at $PIXTRAWL_PROGRAM"
    PIXTRAWL_PROGRAM=$(realpath "$PIXTRAWL_PROGRAM")

    tutorial_work=$(mktemp -d /tmp/pixtrawl-tutorial.XXXXXX)
    trap tutorial_cleanup EXIT
    mkdir -p "$tutorial_work/bin"
    tutorial_make_pictures "$tutorial_work/pictures"

    python3 "$tutorial_root/scripts/tutorial-pages.py" "$tutorial_root/resources/sample-item-page.html" \
        "$tutorial_work/pictures" "$tutorial_work/port" 2>"$tutorial_work/pages.log" &
    tutorial_pids+=($!)
    tutorial_wait_for 20 test -s "$tutorial_work/port" || tutorial_fail "the sample page server did not start"
    local proxy
    proxy=http://127.0.0.1:$(cat "$tutorial_work/port")

    if [ -n "${PIXTRAWL_TUTORIAL_DISPLAY:-}" ]; then
        Xvfb "$PIXTRAWL_TUTORIAL_DISPLAY" -screen 0 "${width}x${height}x24" -nolisten tcp 2>"$tutorial_work/xvfb.log" &
        echo "${PIXTRAWL_TUTORIAL_DISPLAY#:}" >"$tutorial_work/display"
        tutorial_wait_for 20 xdpyinfo -display "$PIXTRAWL_TUTORIAL_DISPLAY" >/dev/null 2>&1 ||
            tutorial_fail "Xvfb did not start on $PIXTRAWL_TUTORIAL_DISPLAY"
    else
        Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$tutorial_work/display" 2>"$tutorial_work/xvfb.log" &
    fi
    tutorial_pids+=($!)
    tutorial_wait_for 20 test -s "$tutorial_work/display" || tutorial_fail "Xvfb did not start"
    DISPLAY=:$(cat "$tutorial_work/display")
    export DISPLAY

    # The desktop's file browser is not part of the run: record what would be opened.
    printf '#!/bin/sh\necho "$@" >>"%s/opened"\n' "$tutorial_work" >"$tutorial_work/bin/xdg-open"
    chmod +x "$tutorial_work/bin/xdg-open"

    # Browser engine and downloader both go through the sample page server.
    local sandbox=()
    [ "$(id -u)" -ne 0 ] || sandbox=(QTWEBENGINE_DISABLE_SANDBOX=1)
    (cd "$HOME" && exec env "${sandbox[@]}" PATH="$tutorial_work/bin:$PATH" \
        LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 http_proxy="$proxy" HTTP_PROXY="$proxy" \
        QTWEBENGINE_CHROMIUM_FLAGS="--proxy-server=$proxy --disable-gpu" \
        "$PIXTRAWL_PROGRAM" >"$tutorial_work/program.log" 2>&1) &
    tutorial_pids+=($!)

    tutorial_window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pixtrawl V3\.0$' | head -n 1) ||
        tutorial_fail "the window did not appear (see $tutorial_work/program.log)"
    eval "$(xdotool getwindowgeometry --shell "$tutorial_window")"
    tutorial_x=$X tutorial_y=$Y tutorial_width=$WIDTH tutorial_height=$HEIGHT
    # The client area is 1084 x 662 below the menu bar: the places below are for it.
    if [ "$WIDTH" -ne 1084 ] || [ "$HEIGHT" -le 662 ]; then
        tutorial_fail "the window is ${WIDTH}x$HEIGHT, not the design size of 1084 x 662 below the menu bar"
    fi
    tutorial_menu_height=$((HEIGHT - 662))
    xdotool mousemove "$((X + WIDTH - 40))" "$((Y + 8))"
}

# Places in the window: design places of the client area (below the menu bar), as the
# window stands at its design size. The item address has a row of its own below the
# buttons, shown only in the item-page mode, which moves the code area and the lists
# down by the row's height: the places named itemPage* are those of that mode.
declare -A tutorial_places=(
    [customModeButton]="44 24" [homePageModeButton]="111 24" [mainPictureModeButton]="186 23" [itemPageModeButton]="270 23"
    [parseButton]="385 24" [downloadButton]="481 24" [itemAddressBox]="537 60" [codeArea]="250 190"
    [pictureListTab]="34 347" [sourceListTab]="101 347" [pictureList_row0]="200 372" [pictureList_row1]="200 392"
    [itemPagePictureList_row0]="200 400" [menuBar_tutorials]="244 -11" [sourceList]="250 470"
)

# Window coordinates of a named place, or of a design place "x y".
tutorial_place()
{
    local place=${tutorial_places[$1]:-$1}
    local x=${place% *} y=${place#* }
    echo "$((tutorial_x + x)) $((tutorial_y + tutorial_menu_height + y))"
}

tutorial_click()
{
    # No --sync: it waits for a move, and there is none when the pointer is already there.
    # shellcheck disable=SC2046
    xdotool mousemove $(tutorial_place "$1") click "${2:-1}"
}

# Right-clicks the code area and picks the pop-up menu's item $1 (1 paste, 2 clear).
tutorial_code_menu()
{
    tutorial_click codeArea 3
    sleep 0.4
    local step
    for ((step = 0; step < $1; step++)); do xdotool key Down; done
    xdotool key Return
}

# Waits for one of the program's notices and closes it with OK.
tutorial_close_notice()
{
    local box
    box=$(timeout "${1:-60}" xdotool search --sync --onlyvisible --name '^提示信息$' | head -n 1) ||
        tutorial_fail "no notice appeared"
    sleep "${2:-0}"
    # A real key press (XTEST) on the focused box: a synthetic event sent to a window
    # also reaches the next modal box of the program and closes it at once.
    xdotool windowfocus --sync "$box"
    xdotool key Return
    tutorial_wait_for 20 bash -c "! xdotool search --onlyvisible --name '^提示信息$' >/dev/null" ||
        tutorial_fail "the notice did not close"
}

# Puts the file $1 on the clipboard as text.
tutorial_clipboard()
{
    xclip -selection clipboard -in "$1"
}

tutorial_screenshot()
{
    import -window root -crop "${tutorial_width}x${tutorial_height}+${tutorial_x}+${tutorial_y}" +repage "$1"
}
