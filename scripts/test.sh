#!/usr/bin/env bash
# Builds and runs every test in CI's two configurations, warnings as errors:
#   asan   gcc, Debug, AddressSanitizer and UndefinedBehaviorSanitizer with
#          leak checking (build/ci): every unit-test program, the host
#          scenarios and the fuzz replays
#   clang  clang, optimised, no sanitizers (build/ci-clang): the compiler
#          the fuzzers use. It compiles every product file, the host and the
#          fuzz replays, and runs the host scenarios and the replays, so the
#          optimised modules are exercised end to end; the unit-test programs
#          are compiled once, in the asan build. -O1: code the optimiser has
#          transformed, for seven eighths of -O3's compile time (the
#          optimiser is most of this build's cost)
# (scripts/check-self-contained.sh checks that every file, test files
# included, compiles on its own with clang, which the unity builds of both
# would hide.)
# Tests run in a shuffled order; the seed is printed, and CORVANE_TEST_SEED=N
# repeats it. CORVANE_TEST_BUILDS="asan" (or "clang") runs one configuration.
# Extra arguments go to ctest (for example: -L platform). Objects come from
# the compiler cache where it has them (scripts/ccache-env.sh); the hit rate
# is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/ccache-env.sh
trap 'corvane_ccache_report; corvane_ccache_cleanup' EXIT

# Sets the variable named $1 to the CPU-seconds (user + sys) that this
# shell's finished children used so far. Called as a plain command: `times`
# in a substitution's subshell would see no children.
children_cpu() {
  local usage
  usage=$(mktemp)
  times >"$usage"
  printf -v "$1" '%s' "$(tail -n 1 "$usage" | awk '{ split($1, u, "m"); split($2, s, "m"); sub("s", "", u[2]); sub("s", "", s[2]);
    printf "%.1f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')"
  rm -f "$usage"
}

builds=${CORVANE_TEST_BUILDS:-asan clang}
seed=${CORVANE_TEST_SEED:-$(( (RANDOM * 32768 + RANDOM) % 999999 + 1 ))}
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
# Only failures are printed in full; a crash names its test either way.
export GTEST_BRIEF=${GTEST_BRIEF:-1}
# Eight frames of each allocation's stack still name where it was made; the
# default thirty cost the sanitised test programs about a tenth more time.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=8}
echo "test: shuffled with seed $seed (CORVANE_TEST_SEED=$seed repeats this order)"

configure_and_test() {
  local name=$1 dir=$2
  shift 2
  local cmake_args=("$@")
  echo "test: $name build in $dir"
  local start built ran
  children_cpu start
  cmake -S . -B "$dir" -G Ninja -DCORVANE_WERROR=ON -DCORVANE_TESTS=ON "${cmake_args[@]}" >/dev/null
  cmake --build "$dir"
  children_cpu built
  # CORVANE_TEST_RUN=0 only builds (scripts/ci-cost.sh).
  if [ "${CORVANE_TEST_RUN:-1}" != 0 ]; then
    # A failed test does not keep the next build from building and testing:
    # the run reports every failure it can, and fails at the end.
    ctest --test-dir "$dir" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "${ctest_args[@]}" ||
      tests_failed+=("$name")
  fi
  children_cpu ran
  awk -v n="$name" -v a="$start" -v b="$built" -v c="$ran" 'BEGIN {
    printf "test: %s build: %.0f CPU-seconds to build, %.0f to test\n", n, b - a, c - b }' |
    tee -a "${CORVANE_TEST_CPU_LOG:-/dev/null}"
}

ctest_args=("$@")
tests_failed=()
for build in $builds; do
  case "$build" in
    asan)
      CXX=${CORVANE_GCC:-g++} configure_and_test asan "${CORVANE_BUILD_DIR:-build/ci}" \
        -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_UNIT_TESTS=ON ;;
    clang)
      CXX=${CORVANE_CLANG:-clang++} configure_and_test clang "${CORVANE_CLANG_BUILD_DIR:-build/ci-clang}" \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
        -DCORVANE_SANITIZE=OFF -DCORVANE_UNIT_TESTS=OFF ;;
    *)
      echo "test: unknown build '$build' (asan, clang)" >&2
      exit 2 ;;
  esac
done
if [ ${#tests_failed[@]} -gt 0 ]; then
  echo "test: tests failed in the ${tests_failed[*]} build" >&2
  exit 1
fi
