# Sourced by the other scripts: the checkout root, ccache settings and the parallelism.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Debug info would otherwise tie each result to the build folder; CI builds in a fresh clone.
export CCACHE_NOHASHDIR=1
# On a miss ccache would run the preprocessor before the compiler to find the result's key, a second
# pass over every header (over a second per unity batch); in depend mode it keys the result on the
# compiler's own dependency list (-MD, which every Ninja compile passes) instead.
export CCACHE_DEPEND=1
# Parallel build and test jobs: every core unless JOBS is set (JOBS=2 scripts/test on a shared machine).
JOBS="${JOBS:-$(nproc)}"
if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive whole number, not '$JOBS'" >&2
  exit 2
fi

# configure BUILD_DIR [cmake args...]: configure once, reconfigure only when asked for new options.
configure() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}
