#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program's window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${PIXTRAWL_BUILD_DIR:-$root/build}

# Qt WebEngine refuses to start its sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$build/app/pixtrawl" "$@"
