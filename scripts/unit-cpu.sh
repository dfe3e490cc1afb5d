#!/usr/bin/env bash
# Compiler launcher of scripts/ci-cost.sh: compiles one unit and appends
# "CPU-seconds object" to $CORVANE_UNIT_CPU_LOG. CORVANE_UNIT_CPU_NEXT names a
# launcher to run the compiler through (ccache).
set -uo pipefail
out=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && out=$argument
  previous=$argument
done
TIMEFORMAT="%U %S"
{ time ${CORVANE_UNIT_CPU_NEXT:-} "$@" 2>&3; } 3>&2 2>"$out.cpu"
status=$?
awk -v o="$out" '{ printf "%.1f %s\n", $1 + $2, o }' "$out.cpu" >>"$CORVANE_UNIT_CPU_LOG"
rm -f "$out.cpu"
exit "$status"
