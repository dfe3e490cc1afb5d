#!/usr/bin/env bash
# Linker launcher of scripts/check-self-contained.sh: the objects there are
# empty (nothing was generated), so nothing is linked; the output is only
# touched, so that targets the checked files wait for count as built.
set -euo pipefail
previous=""
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    : >"$argument"
  fi
  previous=$argument
done
