#!/usr/bin/env bash
# Builds the host and the modules and plays the demo scenario, saving the
# windows' pictures into the build folder's pictures/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${CORVANE_BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=OFF >/dev/null
cmake --build "$build"
# Every visible window's picture, saved whenever the window tree changes.
rm -rf "$build/pictures"
exec "$build/host/corvane_host" --modules "$build/modules" --pictures "$build/pictures" "$@"
