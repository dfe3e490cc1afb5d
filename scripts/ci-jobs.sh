# Sourced by .ci/run and scripts/ci-cost.sh, from the checkout's top folder:
# how many compiles, and how many test programs, run at once in CI.
#
# Three for every eight cores, at least two. Compiles that run side by side
# share the cores' caches and memory bandwidth, and each then takes more CPU
# for the same work: on an 8-core machine one unit took 1.08 times its CPU
# alone with two at once, 1.3 times with four and 1.6 times with eight. Four
# at a time cost a third less CPU for a whole cold build than all eight, for
# about a quarter more wall time; three cost the tests another eighth. A
# level set in the environment stands.
corvane_ci_jobs=$(( ($(nproc) * 3 + 7) / 8 ))
[ "$corvane_ci_jobs" -ge 2 ] || corvane_ci_jobs=2
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$corvane_ci_jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$corvane_ci_jobs}
unset corvane_ci_jobs
