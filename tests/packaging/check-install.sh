#!/usr/bin/env bash
# Installs the build folder $1 into a temporary prefix and checks the tree that a
# package puts on a machine: both programs, a valid desktop entry that starts the
# window, and the icon as SVG and in every PNG size of the icon theme.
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
