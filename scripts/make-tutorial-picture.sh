#!/usr/bin/env bash
# Makes the illustrated tutorial resources/tutorial-picture.png (built into the program)
# and the README screenshot packaging/screenshot.png: the program runs under Xvfb, the
# sample page is pasted and parsed and one picture previewed, the window is captured,
# and the tutorial is put together with ImageMagick from the step texts and the parts
# of the window that each step is about.
# Run it again after the window changes and commit both pictures.
set -euo pipefail
export LC_ALL=C.UTF-8
# shellcheck source=tutorial-common.sh
source "$(dirname "$0")/tutorial-common.sh"
picture=${1:-$tutorial_root/resources/tutorial-picture.png}
screenshot=${2:-$tutorial_root/packaging/screenshot.png}

tutorial_start 1280 800
# Let the start page load; the item-page mode shows its address row, then the typical steps.
sleep 4
tutorial_click itemPageModeButton
sleep 1
tutorial_screenshot "$tutorial_work/item-page-mode.png"
tutorial_click customModeButton
sleep 0.5
tutorial_clipboard "$tutorial_root/resources/sample-page.html"
tutorial_code_menu 2
tutorial_code_menu 1
tutorial_click parseButton
tutorial_click pictureListTab
tutorial_click pictureList_row0
tutorial_wait_for 30 grep -q '\.jpg HTTP/1\.1" 200' "$tutorial_work/pages.log" || tutorial_fail "the preview did not load"
sleep 2
xdotool mousemove "$((tutorial_x + tutorial_width - 40))" "$((tutorial_y + 8))"
sleep 0.5
tutorial_screenshot "$tutorial_work/window.png"
cp "$tutorial_work/window.png" "$screenshot"

# The tutorial is shown in the browser pane, about 560 pixels wide: one column of
# steps, each with its text and the part of the window it is about at full size (a
# wider part is scaled down only a little), so every caption in it can be read.
width=540
accent='#e4572e'
parts=$tutorial_work/parts
mkdir -p "$parts"
index=0
# A text block that wraps at the picture's width.
text() # pointsize, colour, text
{
    index=$((index + 1))
    convert -background white -fill "$2" -font "$tutorial_font" -pointsize "$1" -size "$((width - 24))x" \
        caption:"$3" -gravity west -extent "$((width - 24))x" -bordercolor white -border 12x6 \
        "$parts/$(printf %02d $index).png"
}
# A part of a window capture at design places (client area x y w h) with a frame
# around the control the step is about (x y w h, the same coordinates).
shot() # capture  x y w h  fx fy fw fh
{
    index=$((index + 1))
    local capture=$1
    shift
    local fx=$(($5 - $1)) fy=$(($6 - $2))
    convert "$capture" -crop "$3x$4+$1+$(($2 + tutorial_menu_height))" +repage \
        -fill none -stroke "$accent" -strokewidth 3 \
        -draw "roundrectangle $((fx + 1)),$((fy + 1)) $((fx + $7 - 2)),$((fy + $8 - 2)) 5,5" \
        -resize "$((width - 24))x>" -bordercolor '#9a9a9a' -border 1 \
        -background white -gravity center -extent "${width}x" -bordercolor white -border 0x6 \
        "$parts/$(printf %02d $index).png"
}
step() { text 19 '#2f6b3b' "$1"; text 16 '#222222' "$2"; }

index=0
convert -size "${width}x60" xc:'#2f6b3b' -fill white -font "$tutorial_bold_font" -pointsize 26 \
    -gravity center -annotate +0+0 "Pixtrawl 图文教程" "$parts/00.png"
text 16 '#222222' "从淘宝、天猫页面的代码中提取图片地址，预览后一次下载到当天的文件夹。按下面五步操作："
# Places of today's window: the buttons stand at x 340 (解析地址) and 436 (下载保存),
# the check boxes after them; the lists' panel starts at y 306, the browser pane at x 506.
window=$tutorial_work/window.png
step "① 选择模式" "窗口左上方：自定义、首页图片、淘宝主图，或淘宝宝贝地址（按钮下方出现一行地址框，在其中输入宝贝链接；读出宝贝后，“下载整个宝贝”把主图、颜色分类、详情和视频一起保存）。"
shot "$tutorial_work/item-page-mode.png" 0 0 530 76  10 8 314 32
step "② 粘贴代码" "在浏览器中右键图片，点“审核元素”，复制相应的标签。然后在绿色代码区点右键，先“清空”，再“粘贴”。"
shot "$window" 0 49 501 256  0 49 501 256
step "③ 解析地址" "点击“解析地址”（Ctrl+R，也在菜单“操作”中）。图片地址逐行列在“图片源码”中，同时复制到“图片列表”。"
shot "$window" 330 0 360 49  337 7 96 34
step "④ 检查列表，预览图片" "“图片源码”可以直接修改，再用“纠错”“补http://”“去非图”“确定修改”四个按钮整理。在“图片列表”中点击地址，右侧即显示图片。“缩略图”一页显示每张图片的缩略图和宽×高，点击缩略图勾选或取消。"
shot "$window" 0 304 501 320  0 305 501 318
shot "$window" 505 49 579 574  505 49 579 574
step "⑤ 下载保存" "点击“下载保存”（Ctrl+S）并选择文件夹：勾选的图片按行号（0.jpg、1.gif、2.png……）保存到“所选文件夹/KtImg+当天日期”中，日期见状态栏；完成后自动打开该文件夹，菜单“文件”中的“打开下载文件夹”可再次打开它。想要原图而不是缩略图时先勾选“下载原图”；勾选“保留原格式”时 WebP 等格式的图片不转换，按原格式保存。"
shot "$window" 330 0 360 49  433 7 254 34
shot "$window" 400 643 400 19  610 643 74 19
convert "$parts"/*.png -background white -append -bordercolor '#2f6b3b' -border 2 -strip "$picture"
echo "wrote $picture and $screenshot" >&2
