#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${PIXTRAWL_BUILD_DIR:-$root/build}

echo "== pixtrawl-cli extract < resources/sample-page.html" >&2
"$build/cli/pixtrawl-cli" extract < "$root/resources/sample-page.html"
