#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Pixtrawl need,
# only those that are missing. Extra package names may be given as arguments.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev
    libcurl4-openssl-dev zlib1g-dev openssl nghttp2-server
    libvips-dev libwebp-dev qt6-image-formats-plugins webp libjpeg-turbo-progs libvips-tools
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-noto-cjk qt6-translations-l10n
    desktop-file-utils appstream groff-base
    clang libclang-rt-14-dev time ccache
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
