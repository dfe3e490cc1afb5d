#!/usr/bin/env bash
# Checks that every source and test file compiles on its own, with what it
# includes itself: the unity builds of the two CI configurations would hide a
# missing include. Compiles each file once with clang, without unity builds
# and without generating code (build/self-contained); a second run only
# checks what changed. Programs and libraries that a checked file waits for
# are not linked. Honours CMAKE_BUILD_PARALLEL_LEVEL.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=${CORVANE_CHECK_BUILD_DIR:-build/self-contained}
CXX=${CORVANE_CLANG:-clang++} cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCORVANE_UNITY=OFF -DCORVANE_TEST_PCH=OFF -DCORVANE_MODULE_PCH=OFF -DCORVANE_WERROR=ON -DCORVANE_TESTS=ON -DCORVANE_UNIT_TESTS=ON -DCORVANE_DRAW_ICONS=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/syntax-only.sh" \
  -DCMAKE_CXX_LINKER_LAUNCHER="$PWD/scripts/syntax-only-link.sh" >/dev/null
mapfile -t objects < <(ninja -C "$dir" -t targets all | grep -E '\.(cpp|cxx)\.o:' | cut -d: -f1)
# Ninja has no setting of its own for this; the builds' one is honoured.
ninja -C "$dir" ${CMAKE_BUILD_PARALLEL_LEVEL:+-j "$CMAKE_BUILD_PARALLEL_LEVEL"} "${objects[@]}"
echo "check-self-contained: ${#objects[@]} files compile on their own"
