# Sourced by .ci/run and scripts/ci-cost.sh, from the checkout's top folder:
# how many compiles, and how many test programs, run at once in CI.
#
# CI has the machine to itself and is bound by its wall time, not its CPU
# time: one per core. Side by side, compiles share the cores' caches and
# memory bandwidth and each takes more CPU for the same work, yet a cold
# build still finishes sooner with every core busy than with fewer (see the
# figures of scripts/ci-cost.sh). A level set in the environment stands.
corvane_ci_jobs=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$corvane_ci_jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$corvane_ci_jobs}
unset corvane_ci_jobs
