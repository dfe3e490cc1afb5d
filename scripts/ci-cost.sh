#!/usr/bin/env bash
# What CI's two builds cost from cold, so the cost per line can be tracked
# (outside CI): builds both configurations of scripts/test.sh with their
# tests in fresh folders (build/cost-asan, build/cost-clang), with the compiler cache off, and
# prints the CPU-seconds (user + sys) of each build, their sum and the sum
# per 1,000 lines of C++ in the repository, and the dearest compile units
# (each should stay near or under a minute: CORVANE_UNITY_LINES and
# CORVANE_UNITY_TEST_LINES size them). CPU time, not wall time, so the
# figures hold on a busy machine too. CORVANE_COST_RUN=1 runs the tests as
# well and prints their CPU apart. CORVANE_COST_FILL_CACHE=1 compiles every
# unit all the same but stores the objects in the cache (which adds the
# cache's own small cost to the figures), so that a run of CI after it finds
# them. Compiles run as many at a time as in CI (scripts/ci-jobs.sh), since
# that changes what each costs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/ci-jobs.sh
if [ "${CORVANE_COST_FILL_CACHE:-0}" = 1 ]; then
  export CCACHE_RECACHE=1 CORVANE_UNIT_CPU_NEXT=ccache
else
  export CCACHE_DISABLE=1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The folders sit as deep as CI's, so their units are the same as CI's.
rm -rf build/cost-asan build/cost-clang build/cost-units.log build/cost-units.txt
mkdir -p build
# Each unit's CPU, through a launcher (CMake takes it from the environment on
# a first configure).
export CMAKE_CXX_COMPILER_LAUNCHER=$PWD/scripts/unit-cpu.sh
export CORVANE_UNIT_CPU_LOG=$PWD/build/cost-units.log
CORVANE_TEST_CPU_LOG=$log CORVANE_TEST_RUN=${CORVANE_COST_RUN:-0} \
  CORVANE_BUILD_DIR=build/cost-asan CORVANE_CLANG_BUILD_DIR=build/cost-clang \
  bash scripts/test.sh >build/cost.log 2>&1 || {
    echo "ci-cost: the build failed; see build/cost.log" >&2
    exit 1
  }
lines=$(git ls-files '*.cpp' '*.h' | tr '\n' '\0' | xargs -0 cat | wc -l)
awk -v lines="$lines" '
  { build[$2] = $4; test[$2] = $8; total += $4; tests += $8 }
  END {
    for (b in build) printf "ci-cost: %s build: %.0f CPU-seconds (%.2f per 1,000 lines)\n", b, build[b], 1000 * build[b] / lines
    printf "ci-cost: both builds: %.0f CPU-seconds for %d lines of C++: %.2f CPU-seconds per 1,000 lines\n", total, lines, 1000 * total / lines
    if (tests > 0) printf "ci-cost: running the tests: %.0f CPU-seconds (%.2f per 1,000 lines)\n", tests, 1000 * tests / lines
  }' "$log"
grep -v '/cmTC_' build/cost-units.log >build/cost-units.txt || true
sort -rn build/cost-units.txt | head -n 8 | awk '{ printf "ci-cost: dearest units: %5.1f CPU-seconds %s\n", $1, $2 }'
awk '$1 > 60 { n++ } END { printf "ci-cost: %d of %d units over 60 CPU-seconds\n", n, NR }' build/cost-units.txt
