#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${PIXTRAWL_BUILD_DIR:-$root/build}

export QT_QPA_PLATFORM=offscreen
# Qt WebEngine refuses to start its sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
ctest --output-on-failure --timeout 300 -j"$(nproc)"

# The core, the command line and their tests again under ASan and UBSan, then each
# fuzz target once over its seeds and kept regressions.
"$root/scripts/test-sanitizers.sh"
"$root/fuzz/run.sh" --check
