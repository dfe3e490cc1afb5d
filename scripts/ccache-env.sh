# Sourced by scripts/test.sh and .ci/run, from the checkout's top folder: the
# compiler cache's settings for this checkout, and its hit rate.
#
# Paths are taken relative to the checkout (the build also maps them in
# debug information), so a fresh clone in another folder reuses the objects
# that any earlier clone on this machine compiled. CCACHE_DISABLE=1 turns the
# cache off.

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
# The build folder is part of no object once paths are mapped.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# The test programs' precompiled header is only usable from the cache with
# these. Header times stay checked: a header edited while a build runs would
# otherwise have an object of its old text stored under its new one.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# clang builds write a checksum of each precompiled header's content beside
# it (cmake/compile-launcher.sh): read in place of the header, whose bytes
# name the checkout.
export CCACHE_PCH_EXTSUM=${CCACHE_PCH_EXTSUM:-1}
# A bound on the cache: a size configured for ccache itself stands, else
# 8 GB (about four copies of both builds' objects).
if [ -z "${CCACHE_MAXSIZE:-}" ] && command -v ccache >/dev/null &&
  ccache --show-config 2>/dev/null | grep -q '^(default) max_size'; then
  export CCACHE_MAXSIZE=8G
fi

# Every compile of this run is logged here, so the hit rate is this run's
# alone (other builds on the machine share the cache's own counters).
if [ -z "${CCACHE_STATSLOG:-}" ]; then
  CCACHE_STATSLOG=$(mktemp "${TMPDIR:-/tmp}/corvane-ccache.XXXXXX")
  export CCACHE_STATSLOG
  corvane_ccache_own_log=1
fi

# Prints "ccache: H of N compiles were cache hits (P %)" for this run.
corvane_ccache_report() {
  if [ "${CCACHE_DISABLE:-0}" = 1 ] || ! command -v ccache >/dev/null; then
    echo "ccache: off"
    return
  fi
  local line
  line=$(ccache --show-log-stats 2>/dev/null | grep -m1 '^ *Hits:' || true)
  if [ -z "$line" ]; then
    echo "ccache: no compiles in this run"
    return
  fi
  awk -v l="$line" 'BEGIN {
    split(l, f, /[:\/()]+/); hits = f[2] + 0; total = f[3] + 0;
    printf "ccache: %d of %d compiles were cache hits (%.1f %%)\n", hits, total, total ? 100 * hits / total : 0 }'
}

corvane_ccache_cleanup() {
  if [ -n "${corvane_ccache_own_log:-}" ]; then
    rm -f "$CCACHE_STATSLOG"
  fi
}
