#!/usr/bin/env bash
# Builds the sanitised configuration with warnings as errors and runs every
# test. Extra arguments go to ctest (for example: -L platform).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${CORVANE_BUILD_DIR:-build/ci}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCORVANE_SANITIZE=ON -DCORVANE_WERROR=ON -DCORVANE_TESTS=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
