#!/usr/bin/env bash
# Builds and runs every test in CI's two configurations, warnings as errors:
#   asan   gcc, Debug, AddressSanitizer and UndefinedBehaviorSanitizer with
#          leak checking (build/ci)
#   clang  clang, optimised, no sanitizers (build/ci-clang): the form users
#          run and the compiler the fuzzers use. The libraries and modules
#          under test are optimised; the test programs' own code is not
#          (optimising it would cost most of this build and test nothing
#          users run)
# (scripts/check-self-contained.sh checks that every file compiles on its
# own, which the unity builds of both would hide.)
# Tests run in a shuffled order; the seed is printed, and CORVANE_TEST_SEED=N
# repeats it. CORVANE_TEST_BUILDS="asan" (or "clang") runs one configuration.
# Extra arguments go to ctest (for example: -L platform).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

builds=${CORVANE_TEST_BUILDS:-asan clang}
seed=${CORVANE_TEST_SEED:-$(( (RANDOM * 32768 + RANDOM) % 999999 + 1 ))}
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
# Only failures are printed in full; a crash names its test either way.
export GTEST_BRIEF=${GTEST_BRIEF:-1}
echo "test: shuffled with seed $seed (CORVANE_TEST_SEED=$seed repeats this order)"

configure_and_test() {
  local name=$1 dir=$2
  shift 2
  local cmake_args=("$@")
  echo "test: $name build in $dir"
  cmake -S . -B "$dir" -G Ninja -DCORVANE_WERROR=ON -DCORVANE_TESTS=ON "${cmake_args[@]}" >/dev/null
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "${ctest_args[@]}"
}

ctest_args=("$@")
for build in $builds; do
  case "$build" in
    asan)
      CXX=${CORVANE_GCC:-g++} configure_and_test asan "${CORVANE_BUILD_DIR:-build/ci}" \
        -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON ;;
    clang)
      CXX=${CORVANE_CLANG:-clang++} configure_and_test clang "${CORVANE_CLANG_BUILD_DIR:-build/ci-clang}" \
        -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF -DCORVANE_OPTIMISE_TEST_CODE=OFF ;;
    *)
      echo "test: unknown build '$build' (asan, clang)" >&2
      exit 2 ;;
  esac
done
