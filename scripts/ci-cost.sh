#!/usr/bin/env bash
# What CI costs from cold, to follow it as the code grows (outside CI): runs
# `.ci/run` in a fresh clone of the committed HEAD with an empty compiler
# cache, once for each core count of CORVANE_COST_CORES (default "2 all":
# pinned to the first two cores with taskset, as on the smallest machine CI
# may run on, then on every core), and prints for each its wall time and CPU
# time, the CPU-seconds per 1,000 lines of C++, and the dearest compile units
# (each should stay near or under a minute of CPU: CORVANE_UNITY_LINES and
# CORVANE_UNITY_TEST_LINES size them). The cold runs store what they compile
# in the cache (without reading it), so CORVANE_COST_WARM=1 then times a
# warm run, in another fresh clone, as CI on this machine would see it.
# Run it on an otherwise idle machine: the wall times are what it measures.
# The clones and logs are in build/cost/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
bash scripts/setup.sh
out=$top/build/cost
rm -rf "$out"
mkdir -p "$out"
cores_all=$(nproc)

# Runs .ci/run in a fresh clone, on the first $2 cores; logs to $out/$1.log.
run_ci() {
  local name=$1 cores=$2 clone=$out/$1/corvane
  git clone -q --no-hardlinks "$top" "$clone"
  # CI finds shared/ beside the clone.
  [ -e "$top/../shared" ] && ln -s "$top/../shared" "$out/$1/shared"
  local status=0
  (cd "$clone" && env CI=true taskset -c "0-$((cores - 1))" bash .ci/run) \
    >"$out/$name.log" 2>&1 </dev/null || status=$?
  local wall cpu
  wall=$(grep -m1 '^CI cost: wall time' "$out/$name.log" | sed 's/^CI cost: wall time //; s/ on .*//')
  cpu=$(grep -m1 '^CI cost: CPU' "$out/$name.log" | sed 's/^CI cost: //')
  echo "ci-cost: $name .ci/run on $cores cores: ${wall:-no figure}; $cpu"
  if [ "$status" -ne 0 ]; then
    echo "ci-cost: $name run failed (exit $status); see $out/$name.log" >&2
    return 1
  fi
  grep -E '^test: (asan|clang) build:' "$out/$name.log" | sed "s/^test: /ci-cost: $name: /"
}

units=$out/units.log
for count in ${CORVANE_COST_CORES:-2 all}; do
  cores=$count
  [ "$cores" = all ] && cores=$cores_all
  [ "$cores" -le "$cores_all" ] || cores=$cores_all
  # Compiled whatever the cache holds, stored for a warm run after; each
  # unit's CPU logged through a launcher (CMake takes it from the
  # environment on a first configure).
  CCACHE_RECACHE=1 CORVANE_UNIT_CPU_NEXT=ccache \
    CMAKE_CXX_COMPILER_LAUNCHER=$top/scripts/unit-cpu.sh CORVANE_UNIT_CPU_LOG=$units.$cores \
    run_ci "cold-$cores" "$cores"
done
if [ "${CORVANE_COST_WARM:-0}" = 1 ]; then
  run_ci warm "$cores_all"
fi

last=$(ls -t "$units".* 2>/dev/null | head -n 1)
if [ -n "$last" ]; then
  grep -v '/cmTC_' "$last" | sort -rn | head -n 8 |
    awk '{ printf "ci-cost: dearest units: %5.1f CPU-seconds %s\n", $1, $2 }'
  grep -v '/cmTC_' "$last" | awk '$1 > 60 { n++ } END { printf "ci-cost: %d of %d units over 60 CPU-seconds\n", n, NR }'
fi
