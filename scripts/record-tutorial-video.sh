#!/usr/bin/env bash
# Records the video tutorial resources/tutorial-video.webm (built into the program):
# the program runs under Xvfb against the sample pages served on 127.0.0.1 and is
# driven through a typical run (custom mode with pasted code and parse, preview, the
# item-page mode with a typed address and parse, a download into a seller's picture
# folder); ffmpeg records the window and then encodes a small VP9 WebM with a Chinese
# caption above the window for every step, clear of the player's controls at the
# bottom. Run it again after the window changes.
set -euo pipefail
export LC_ALL=C.UTF-8
# The download goes to a seller's own picture folder, so no temporary path shows on
# screen: as root the script runs in a mount namespace of its own with an empty /home;
# otherwise it uses the user's ~/图片 and removes the day's folder it made there.
if [ "$(id -u)" -eq 0 ] && [ -z "${PIXTRAWL_TUTORIAL_PRIVATE_HOME:-}" ] && command -v unshare >/dev/null; then
    exec env PIXTRAWL_TUTORIAL_PRIVATE_HOME=1 unshare --mount --propagation private "$0" "$@"
fi
if [ -n "${PIXTRAWL_TUTORIAL_PRIVATE_HOME:-}" ]; then
    mount -t tmpfs tmpfs /home
    # The program starts in the seller's home; a build keeps its usual compiler cache.
    if command -v ccache >/dev/null && [ -z "${CCACHE_DIR:-}" ]; then
        CCACHE_DIR=$(ccache -k cache_dir)
        export CCACHE_DIR
    fi
    export HOME=/home/xiaomei
    saved=$HOME/图片
else
    saved=$HOME/图片
fi
mkdir -p "$saved"
saved_before=$(find "$saved" -maxdepth 1 -name 'KtImg*' | sort)
# shellcheck source=tutorial-common.sh
source "$(dirname "$0")/tutorial-common.sh"
# --without-item-page leaves out the item-page mode (for a program without the capture).
item_page=true
if [ "${1:-}" = --without-item-page ]; then
    item_page=false
    shift
fi
video=${1:-$tutorial_root/resources/tutorial-video.webm}
max_bytes=$((3 * 1024 * 1024))
item_address="http://item.taobao.com/item.htm?id=600000000001"

tutorial_start 1280 800
# Removes the day's folders that this run made (they hold the sample pictures).
remove_saved()
{
    comm -13 <(echo "$saved_before") <(find "$saved" -maxdepth 1 -name 'KtImg*' | sort) | while read -r made; do
        [ -z "$made" ] || rm -rf "$made"
    done
    tutorial_cleanup
}
trap remove_saved EXIT
# The desktop's file browser, as the program would open it: a contact sheet of the
# day's folder in its own window over the program.
cat >"$tutorial_work/bin/xdg-open" <<OPEN
#!/bin/sh
exec 2>>"$tutorial_work/viewer.log"
folder=\$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlsplit(sys.argv[1]).path))' "\$1")
montage -font "$tutorial_font" -label '%f' "\$folder"/* -tile 5x -geometry 180x126+10+10 \
    -title "\$folder" -pointsize 16 "$tutorial_work/folder.png" || exit 1
display -title "\$folder" -geometry +$((tutorial_x + 60))+$((tutorial_y + 120)) "$tutorial_work/folder.png" &
echo \$! >"$tutorial_work/viewer.pid"
OPEN
sleep 4   # the start page

# Captions: a strip right above the program's window, shown as each step begins, so
# they stay in step with the recording; then the keyboard goes back to the program.
band=44
[ "$tutorial_y" -ge "$band" ] || tutorial_fail "no room for the captions above the window"
caption_pid=
step()
{
    local name=caption-$EPOCHREALTIME old=$caption_pid
    local picture=$tutorial_work/$name.png
    convert -size "${tutorial_width}x$band" xc:'#2f6b3b' -font "$tutorial_bold_font" -pointsize 22 \
        -fill white -annotate +20+30 "$1" "$picture"
    display -immutable -title "$name" -geometry "+$tutorial_x+$((tutorial_y - band))" "$picture" &
    caption_pid=$!
    tutorial_pids+=("$caption_pid")
    tutorial_wait_for 10 xdotool search --onlyvisible --name "^$name\$" >/dev/null ||
        tutorial_fail "the caption did not appear"
    [ -z "$old" ] || kill "$old"
    xdotool windowfocus --sync "$tutorial_window"
}
slowly() { sleep 0.8; "$@"; }

step "Pixtrawl 视频教程：提取并下载淘宝、天猫页面中的图片"
height=$((tutorial_height + band + (tutorial_height + band) % 2))
ffmpeg -loglevel error -f x11grab -framerate 10 -draw_mouse 1 \
    -video_size "${tutorial_width}x$height" -i "$DISPLAY+$tutorial_x,$((tutorial_y - band))" \
    -c:v libx264rgb -preset ultrafast -qp 0 "$tutorial_work/raw.mkv" </dev/null &
recorder=$!
tutorial_pids+=("$recorder")
tutorial_wait_for 20 test -s "$tutorial_work/raw.mkv" || tutorial_fail "ffmpeg did not start recording"
sleep 1.5

step "① 自定义模式：在绿色代码区点右键，先“清空”"
tutorial_clipboard "$tutorial_root/resources/sample-page.html"
slowly tutorial_click codeArea 3
slowly xdotool key Down
slowly xdotool key Down
slowly xdotool key Return
step "② 再点右键“粘贴”从浏览器审核元素复制来的网页代码"
slowly tutorial_click codeArea 3
slowly xdotool key Down
slowly xdotool key Return
sleep 1.5

step "③ 点击“解析地址”：图片地址逐行列在“图片源码”中"
slowly tutorial_click parseButton
sleep 2.5
step "④ 在“图片列表”中点击地址，右侧预览图片"
slowly tutorial_click pictureListTab
slowly tutorial_click pictureList_row0
sleep 2
tutorial_click pictureList_row1
sleep 2.5

if $item_page; then
    step "⑤ 淘宝宝贝地址模式：在地址框中输入宝贝链接"
    slowly tutorial_click itemPageModeButton
    slowly tutorial_click itemAddressBox
    xdotool key ctrl+a
    xdotool type --delay 60 "$item_address"
    sleep 1
    step "⑥ 点击“解析地址”：程序打开宝贝页，提取描述中的图片"
    tutorial_click parseButton
    tutorial_wait_for 60 grep -q 'item\.htm' "$tutorial_work/pages.log" || tutorial_fail "the item page was not opened"
    sleep 4
    slowly tutorial_click itemPagePictureList_row0
    sleep 2.5
fi

step "$($item_page && echo ⑦ || echo ⑤) 点击“下载保存”，选择保存图片的文件夹"
slowly tutorial_click downloadButton
picker=$(timeout 30 xdotool search --sync --onlyvisible --name '^查找目录$' | head -n 1) ||
    tutorial_fail "the folder picker did not appear"
sleep 1
xdotool windowfocus --sync "$picker"
xdotool type --delay 40 "$saved"
sleep 0.5
xdotool key Escape   # closes the completion pop-up of the path box, not the picker
sleep 0.3
xdotool search --onlyvisible --name '^查找目录$' >/dev/null || tutorial_fail "Escape closed the picker"
xdotool windowfocus --sync "$picker"
xdotool key Return
step "$($item_page && echo ⑧ || echo ⑥) 下载完成：图片按行号保存到 所选文件夹/KtImg+当天日期"
tutorial_close_notice 60 2.5
tutorial_wait_for 20 test -s "$tutorial_work/viewer.pid" ||
    tutorial_fail "the day's folder was not shown (see $tutorial_work/viewer.log)"
sleep 4
kill "$(cat "$tutorial_work/viewer.pid")" || tutorial_fail "the day's folder was not shown (see $tutorial_work/viewer.log)"

step "更多说明：菜单“使用教程 - 图文教程”"
slowly tutorial_click menuBar_tutorials
slowly xdotool key Down
slowly xdotool key Return
sleep 4
kill -INT "$recorder"
wait "$recorder" || true

ffmpeg -loglevel error -y -i "$tutorial_work/raw.mkv" -an \
    -c:v libvpx-vp9 -pix_fmt yuv420p -b:v 0 -crf 45 -deadline good -cpu-used 4 -row-mt 1 -threads 2 -g 150 \
    "$tutorial_work/video.webm"
bytes=$(stat -c %s "$tutorial_work/video.webm")
[ "$bytes" -le "$max_bytes" ] || tutorial_fail "the video has $bytes bytes, more than $max_bytes"
cp "$tutorial_work/video.webm" "$video"
echo "wrote $video: $bytes bytes, $(ffprobe -v error -show_entries format=duration -of csv=p=0 "$video") seconds" >&2
