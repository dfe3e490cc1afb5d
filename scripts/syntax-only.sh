#!/usr/bin/env bash
# Compiler launcher of scripts/check-self-contained.sh: checks one file's
# syntax without generating code, writes its dependency file with a
# preprocessor pass, and leaves an empty object file, so that the next check
# skips the file until it or a header it includes changes.
set -euo pipefail
out=""
previous=""
preprocess=()
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    out=$argument
  elif [ "$argument" != "-o" ] && [ "$argument" != "-c" ]; then
    preprocess+=("$argument")
  fi
  previous=$argument
done
"$@" -fsyntax-only
"${preprocess[@]}" -E -o /dev/null
[ -z "$out" ] || : >"$out"
