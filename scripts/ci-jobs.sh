# Sourced by .ci/run and scripts/ci-cost.sh, from the checkout's top folder:
# how many compiles, and how many test programs, run at once in CI.
#
# Half the cores, at least two. Compiles that run side by side share the
# cores' caches and memory bandwidth, and each then takes more CPU for the
# same work: on an 8-core machine one unit took 1.3 times its CPU alone with
# four at once and 1.6 times with eight, so half the cores cost a third less
# CPU for a whole cold build than all of them, for about a quarter more wall
# time. A level set in the environment stands.
corvane_ci_jobs=$(( $(nproc) / 2 ))
[ "$corvane_ci_jobs" -ge 2 ] || corvane_ci_jobs=2
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$corvane_ci_jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$corvane_ci_jobs}
unset corvane_ci_jobs
