#!/usr/bin/env bash
# Makes the illustrated tutorial resources/tutorial-picture.png (built into the program)
# and the README screenshot packaging/screenshot.png: the program runs under Xvfb, the
# sample page is pasted and parsed and one picture previewed, the window is captured
# and numbered Chinese callouts are drawn on it with ImageMagick.
# Run it again after the window changes and commit both pictures.
set -euo pipefail
export LC_ALL=C.UTF-8
# shellcheck source=tutorial-common.sh
source "$(dirname "$0")/tutorial-common.sh"
picture=${1:-$tutorial_root/resources/tutorial-picture.png}
screenshot=${2:-$tutorial_root/packaging/screenshot.png}

tutorial_start 1280 800
# Let the start page load, then run the typical steps.
sleep 4
tutorial_clipboard "$tutorial_root/resources/sample-page.html"
tutorial_code_menu 2
tutorial_code_menu 1
tutorial_click btn2
tutorial_click ts1
tutorial_click lst1_row0
tutorial_wait_for 30 grep -q '\.jpg HTTP/1\.1" 200' "$tutorial_work/pages.log" || tutorial_fail "the preview did not load"
sleep 2
xdotool mousemove "$((tutorial_x + tutorial_width - 40))" "$((tutorial_y + 8))"
sleep 0.5
tutorial_screenshot "$tutorial_work/window.png"
cp "$tutorial_work/window.png" "$screenshot"

# The callouts: window places shifted below a title band, numbered badges, short labels
# in the picture and the whole steps in a legend below it.
band=64
legend=210
top=$((band + tutorial_menu_height))   # top of the client area in the picture
accent='#e4572e'
draw=()
frame() { draw+=(-fill none -stroke "$accent" -strokewidth 3 -draw "roundrectangle $1,$(($2 + top)) $3,$(($4 + top)) 6,6"); }
badge() # centre x, centre y (picture), number
{
    draw+=(-stroke white -strokewidth 2 -fill "$accent" -draw "circle $1,$2 $(($1 + 15)),$2")
    draw+=(-stroke none -fill white -font "$tutorial_bold_font" -pointsize 19 -annotate "+$(($1 - 6))+$(($2 + 7))" "$3")
}
label() # left x, baseline y (picture), text
{
    local width=$((${#3} * 19 + 12))
    draw+=(-stroke "$accent" -strokewidth 1 -fill '#ffffffee' -draw "roundrectangle $(($1 - 6)),$(($2 - 22)) $(($1 + width)),$(($2 + 8)) 5,5")
    draw+=(-stroke none -fill '#222222' -font "$tutorial_bold_font" -pointsize 18 -annotate "+$1+$2" "$3")
}
line() { draw+=(-stroke "$accent" -strokewidth 2 -draw "line $1,$2 $3,$4"); }

# 1: the mode buttons; 3: "解析地址"; 5: "下载保存" (badges in the title band).
frame 8 6 320 42
line 30 44 30 $((top + 6)); badge 30 34 1; label 54 41 "选择模式"
frame 503 6 597 42
line 530 44 530 $((top + 6)); badge 530 34 3; label 554 41 "解析地址"
frame 598 6 692 42
line 700 44 660 $((top + 6)); badge 700 34 5; label 724 41 "下载保存"
# 2: the code area; 4: the two lists and the preview.
frame 2 79 500 305
badge 26 $((top + 270)) 2; label 50 $((top + 277)) "右键：清空，再粘贴网页代码"
frame 2 335 500 622
badge 26 $((top + 598)) 4; label 50 $((top + 605)) "检查两个列表，点击地址在右侧预览"

steps=(
    "选择模式：自定义、首页图片、淘宝主图，或淘宝宝贝地址（在出现的地址框中输入宝贝链接）。"
    "粘贴代码：在浏览器中右键图片 - 审核元素，复制相应标签；在绿色代码区点右键，先“清空”再“粘贴”。"
    "点击“解析地址”：图片地址逐行列在“图片源码”中，并复制到“图片列表”。"
    "检查列表：“图片源码”可直接修改，用“纠错”“补http://”“去非图”“确定修改”整理；点击“图片列表”中的地址，右侧即显示图片。"
    "点击“下载保存”并选择文件夹：图片按行号（0.jpg、1.gif、2.png……）保存到 所选文件夹/KtImg+当天日期 中，完成后自动打开该文件夹。"
)
legend_top=$((band + tutorial_height))
for i in "${!steps[@]}"; do
    y=$((legend_top + 34 + i * 36))
    badge 28 "$y" $((i + 1))
    draw+=(-stroke none -fill '#222222' -font "$tutorial_font" -pointsize 16 -annotate "+54+$((y + 6))" "${steps[$i]}")
done

convert "$tutorial_work/window.png" -background '#c0dcc0' \
    -gravity north -splice "0x$band" -gravity south -splice "0x$legend" +gravity \
    -fill '#2f6b3b' -draw "rectangle 0,$((band + tutorial_height)) $tutorial_width,$((band + tutorial_height + 2))" \
    -stroke none -fill '#2f6b3b' -font "$tutorial_bold_font" -pointsize 26 -annotate +830+42 "Pixtrawl 图文教程" \
    "${draw[@]}" -strip "$picture"
echo "wrote $picture and $screenshot" >&2
