#!/usr/bin/env bash
# The compiler launcher of clang builds: the compiler cache, and for each
# precompiled header a checksum that the cache reads in its place
# (CCACHE_PCH_EXTSUM, set by scripts/ccache-env.sh). clang writes the
# checkout's paths into the header, so two clones' headers differ in bytes
# while holding the same declarations, and every unit that uses one would
# miss the cache in a fresh clone. The checksum is of what the header holds:
# the compiler, its flags and the header's preprocessed text with every macro
# definition, with the checkout's path taken out. When it cannot be made,
# there is none and the cache reads the header itself.
# Usage: compile-launcher.sh CHECKOUT CCACHE COMPILER ARG...
set -u
root=$1 cache=$2
shift 2
# The precompiled header's include comes as an absolute path after -Xclang,
# where the cache does not make it relative: it would name the clone in
# every unit's hash. The compile runs in the build folder that holds it.
relative=()
for arg in "$@"; do
  case "$arg" in
    "$PWD"/*/cmake_pch.hxx) relative+=("${arg#"$PWD"/}") ;;
    *) relative+=("$arg") ;;
  esac
done
set -- "${relative[@]}"
out=
previous=
for arg in "$@"; do
  [ "$previous" = -o ] && out=$arg
  previous=$arg
done
case "$out" in
  *.pch) rm -f "$out.sum" ;;
  *) exec "$cache" "$@" ;;
esac
# The header itself is always compiled here, never taken from the cache: it
# names the header file of the clone that compiled it, and one taken from
# another clone fails as soon as that clone is gone. The units that use it
# still come from the cache, by the checksum.
"$@" || exit

compiler=$1
shift
# The same compile, preprocessing only.
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -o | -MT | -MF) shift 2 ;;
    -MD | -c) shift ;;
    -Xclang)
      if [ "${2:-}" = -emit-pch ]; then shift 2; else args+=("$1" "$2"); shift 2; fi ;;
    *) args+=("$1"); shift ;;
  esac
done
set -o pipefail
if {
  "$compiler" --version &&
    printf '%s\n' "${args[@]//"$root"/}" &&
    "$compiler" "${args[@]}" -E -P -dD
} 2>/dev/null | sha256sum >"$out.sum.part"; then
  mv "$out.sum.part" "$out.sum"
fi
rm -f "$out.sum.part"
exit 0
