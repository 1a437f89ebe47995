#!/usr/bin/env bash
# Installs the build folder $1 into a temporary prefix and checks the tree that a
# package puts on a machine: both programs with their versions, a valid desktop entry
# that starts the window, the icon as SVG and in every PNG size of the icon theme,
# the manual pages, the software-centre metadata and the licence.
set -euo pipefail
export LC_ALL=C.UTF-8
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in pixtrawl pixtrawl-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done
"$prefix/bin/pixtrawl-cli" extract <<<'<img src="//img.alicdn.com/a.jpg">' | grep -qx 'http://img.alicdn.com/a.jpg' ||
    fail "the installed pixtrawl-cli does not extract"

cmp -s "$prefix/share/doc/pixtrawl/copyright" "$(dirname "$0")/../../LICENSE" ||
    fail "share/doc/pixtrawl/copyright is not the LICENSE file"
grep -q "^MIT License" "$prefix/share/doc/pixtrawl/copyright" || fail "the installed licence is not the MIT licence"

version=$(sed -n 's/^project(Pixtrawl VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
for program in pixtrawl pixtrawl-cli; do
    # The window program answers without a display.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/$program" --version) ||
        fail "$program --version fails"
    [ "$out" = "$program $version" ] || fail "$program --version prints '$out', not '$program $version'"
done

# Manual pages in English and Chinese: compressed, rendered without a warning (Chinese
# lines have no blanks to break at, so only there breaking is left to the terminal),
# and naming every command and option that the programs' own usage texts name.
for folder in man1 zh_CN/man1; do
    for page in pixtrawl pixtrawl-cli; do
        man=$prefix/share/man/$folder/$page.1.gz
        [ -f "$man" ] || fail "no manual page share/man/$folder/$page.1.gz"
        quiet=(-ww)
        [ "$folder" = man1 ] || quiet+=(-Wbreak)
        warnings=$(zcat "$man" | groff -k -man -Tutf8 "${quiet[@]}" -z 2>&1) || fail "groff fails on $folder/$page.1"
        [ -z "$warnings" ] || fail "groff warns on $folder/$page.1: $warnings"
        text=$(zcat "$man" | groff -k -man -Tutf8 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g')
        sections=(NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' EXAMPLES 'SEE ALSO')
        [ "$folder" = man1 ] || sections=(名称 概要 描述 选项 退出状态 示例 参见)
        for section in "${sections[@]}"; do
            grep -q "^$section" <<<"$text" || fail "$folder/$page.1 has no section $section"
        done
        grep -qF -- "$version" <<<"$text" || fail "$folder/$page.1 does not name version $version"
        usage=$(env -u DISPLAY QT_QPA_PLATFORM= "$prefix/bin/$page" --help)
        for word in $(grep -oE -- '(^|[ [|])(--[a-z-]+|(extract|clean|download|capture|fix|prefix|purge))\b' <<<"$usage" |
            tr -d ' [|' | sort -u); do
            grep -qF -- "$word" <<<"$text" || fail "$folder/$page.1 does not document $word of its --help"
        done
    done
done

# Software-centre metadata: valid, with a Chinese and an English summary, the
# screenshot, and launching the installed desktop entry.
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
[ "$(wc -l <<<"$metainfo")" -eq 1 ] && [ -f "$metainfo" ] || fail "not one metainfo file in share/metainfo"
appstreamcli validate --no-net --strict "$metainfo" >&2 || fail "appstreamcli validate rejects $metainfo"
grep -qP '<summary>[A-Za-z]' "$metainfo" || fail "the metadata has no English summary"
grep -qP '<summary xml:lang="zh_CN">.*\p{Han}' "$metainfo" || fail "the metadata has no Chinese summary"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metadata has no screenshot"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$prefix/share/applications/$launchable" ] || fail "the metadata launches $launchable, which is not installed"

entry=$prefix/share/applications/pixtrawl.desktop
[ -f "$entry" ] || fail "no desktop entry at share/applications/pixtrawl.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
for line in 'Type=Application' 'Name=Pixtrawl' 'Exec=pixtrawl' 'Icon=pixtrawl' 'Categories=Graphics;Network;'; do
    grep -qxF "$line" "$entry" || fail "the desktop entry lacks the line $line"
done
grep -qP '^Comment=.*\p{Han}' "$entry" || fail "the desktop entry has no Chinese comment"

icons=$prefix/share/icons/hicolor
grep -q '<svg' "$icons/scalable/apps/pixtrawl.svg" || fail "no SVG icon in hicolor/scalable/apps"
for size in 16 22 24 32 48 64 128 256; do
    png=$icons/${size}x$size/apps/pixtrawl.png
    [ -f "$png" ] || fail "no icon $png"
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height, not ${size}x$size"
done
echo "installed tree complete: $(find "$prefix" -type f | wc -l) files"
