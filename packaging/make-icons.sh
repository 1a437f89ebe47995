#!/usr/bin/env bash
# Renders packaging/pixtrawl.svg into the PNG sizes of the desktop icon theme
# (packaging/icons/pixtrawl-<size>.png). Run it after changing the SVG and commit the PNGs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" librsvg2-bin
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" "$root/packaging/pixtrawl.svg" \
        --output "$root/packaging/icons/pixtrawl-$size.png"
done
